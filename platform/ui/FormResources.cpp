/*
 * Keeps stored form data under class names and reads it into new forms. Names are upper-cased both
 * when stored and when looked up, so case does not matter.
 */
#include "platform/ui/Forms.h"

#include <map>

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/SysUtils.h"

namespace veneer {

namespace {

// A static local is built on first use, so registrations that run during static initialisation
// find a ready map.
std::map<std::string, std::string>& FormResources() {
  static std::map<std::string, std::string> resources;
  return resources;
}

}  // namespace

// --- stored forms ----------------------------------------------------------------------------

void RegisterFormResource(std::string_view ClassName, std::string_view Data) {
  // Registering a name again replaces its data.
  FormResources()[UpperCase(ClassName)] = std::string(Data);
}

const std::string* FindFormResource(std::string_view ClassName) {
  auto& resources = FormResources();
  auto it = resources.find(UpperCase(ClassName));
  return it == resources.end() ? nullptr : &it->second;
}

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
  std::vector<TClass> chain;
  for (TClass c = Instance->ClassType(); c != nullptr && c != RootAncestor; c = c->Parent)
    chain.push_back(c);
  bool found = false;
  // The chain was gathered from the most derived class upwards, so it is read backwards: an
  // ancestor's data goes in first and a descendant's values then override it. Classes without data
  // are skipped.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const std::string* data = FindFormResource((*it)->Name);
    if (data == nullptr) continue;
    found = true;
    TMemoryStream input(std::span<const Byte>(reinterpret_cast<const Byte*>(data->data()), data->size()));
    TMemoryStream binary;
    FormToBinary(input, binary, false);
    // Writing left the stream at its end; the reader needs the start.
    binary.SetPosition(0);
    TReader reader(binary, 4096);
    reader.ReadRootComponent(Instance);
  }
  return found;
}

}  // namespace veneer
