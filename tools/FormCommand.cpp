// veneer form: converts stored forms between the text form and the binary component stream
// (bare or resource-wrapped). The input format is detected from its first bytes.

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "tools/Commands.h"

namespace veneer::tools {

namespace {

constexpr const char* kUsage =
    "usage: veneer form text [--lf] IN [OUT]\n"
    "       veneer form binary [--resource] IN OUT\n";

int UsageError(std::ostream& err, const std::string& problem) {
  err << "veneer form: " << problem << "\n" << kUsage;
  return 2;
}

// Loads IN whole and checks that it holds a form in one of the known shapes.
void LoadForm(const std::string& path, TMemoryStream& input) {
  LoadInput(path, input);
  if (input.Size() == 0) throw EInvalidArgument(path + ": the file is empty");
  if (DetectFormFormat(input) == fsUnknown)
    throw EInvalidArgument(path +
                           ": not a stored form (expected a component stream starting with TPF0, "
                           "a resource-wrapped one, or the text form)");
}

// Runs a conversion, naming the input file in the error of a damaged form.
template <class F>
void Convert(const std::string& path, F&& convert) {
  try {
    convert();
  } catch (const EStreamError& e) {
    throw EInvalidArgument(path + ": " + e.Message());
  } catch (const EParserError& e) {
    throw EInvalidArgument(path + ": " + e.Message());
  }
}

}  // namespace

int FormCommand(Args args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "missing direction (text or binary)");
  const std::string direction = args[0];
  std::vector<std::string> files;
  bool lf = false;
  bool resource = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (direction == "text" && a == "--lf") {
      lf = true;
    } else if (direction == "binary" && a == "--resource") {
      resource = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError(err, "unknown option " + a);
    } else {
      files.push_back(a);
    }
  }

  if (direction == "text") {
    if (files.empty() || files.size() > 2) return UsageError(err, "text takes IN and an optional OUT");
    TMemoryStream input;
    LoadForm(files[0], input);
    TMemoryStream text;
    Convert(files[0], [&] { FormToText(input, text, lf ? lbLF : lbCRLF); });
    if (files.size() == 1) {
      out.write(reinterpret_cast<const char*>(text.Memory()), std::streamsize(text.Size()));
    } else {
      WriteOutput(files[1], out, [&](TStream& s) { text.SaveToStream(s); });
    }
    return 0;
  }

  if (direction == "binary") {
    if (files.size() != 2) return UsageError(err, "binary takes IN and OUT");
    TMemoryStream input;
    LoadForm(files[0], input);
    TMemoryStream binary;
    Convert(files[0], [&] { FormToBinary(input, binary, resource); });
    WriteOutput(files[1], out, [&](TStream& s) { binary.SaveToStream(s); });
    return 0;
  }

  return UsageError(err, "unknown direction '" + direction + "' (text or binary)");
}

}  // namespace veneer::tools
