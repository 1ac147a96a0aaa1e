/*
 * Carries component trees into byte vectors and back through in-memory streams, and supplies
 * painted images and a link owner for image list tests. Class registration runs during static
 * initialization, so a reader can find the streamed classes by name before a test body starts.
 * Output of WriteRoot feeds ReadRoot or BinaryToText, and TextToBinary leads from text back to the
 * binary form.
 */
#include "tests/resources/ResourcesTestSupport.h"

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/TypInfo.h"
#include "resources/ResourcesClasses.h"

namespace veneer::test {

TResourceRoot::TResourceRoot(TComponent* AOwner) : TComponent(AOwner) {}

void TResourceRoot::GetChildren(const TGetChildProc& Proc, TComponent*) {
  for (Integer i = 0; i < ComponentCount(); ++i) Proc(Components(i));
}

namespace {
[[maybe_unused]] const bool kRegistered = [] {
  RegisterResourcesClasses();
  RegisterClass(TResourceRoot::StaticClass());
  return true;
}();
}  // namespace

Bytes WriteRoot(TComponent* Root) {
  TMemoryStream m;
  {
    // The inner scope destroys the writer before the bytes are copied, so whatever its destructor
    // still flushes is already in m.
    TWriter w(m);
    w.WriteRootComponent(Root);
  }
  return {m.Bytes().begin(), m.Bytes().end()};
}

std::unique_ptr<TResourceRoot> ReadRoot(const Bytes& Stream) {
  TMemoryStream m(Stream);
  auto root = std::make_unique<TResourceRoot>(nullptr);
  TReader r(m);
  r.ReadRootComponent(root.get());
  return root;
}

std::string BinaryToText(const Bytes& Stream) {
  TMemoryStream in(Stream), out;
  ObjectBinaryToText(in, out);
  return {reinterpret_cast<const char*>(out.Memory()), size_t(out.Size())};
}

Bytes TextToBinary(const std::string& Text) {
  TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(Text.data()), Text.size()));
  TMemoryStream out;
  ObjectTextToBinary(in, out);
  return {out.Bytes().begin(), out.Bytes().end()};
}

void Paint(TMemoryDIB& DIB, Word W, Word H, Byte Seed) {
  DIB.Resize(W, H);
  Byte* p = DIB.Bits();
  // Four bytes per pixel, each cut to eight bits: with Seed 1, byte 0 is 31, byte 1 is 38, and
  // byte 32 is 224 + 31 + 1 = 256, stored as 0.
  for (size_t i = 0; i < size_t(W) * H * 4; ++i) p[i] = Byte(i * 7 + Seed * 31 + (i >> 5));
}

TDIBImagesItem* AddImage(TCustomDIBImageList& List, Word W, Word H, Byte Seed) {
  TDIBImagesItem* item = List.DIBImages()->Add();
  Paint(*item->DIB(), W, H, Seed);
  return item;
}

TImageUser::TImageUser(TComponent* AOwner, bool AFullRule)
    : TComponent(AOwner), Link(this), FullRule(AFullRule) {
  Link.OnImageChange = [this](TObject* Sender, TDIBImageIndex ID, TDIBOperation Operation) {
    EXPECT_EQ(Sender, &Link);
    if (Log) Log->push_back((Operation == doDelete ? "delete " : "change ") + std::to_string(ID));
    if (Operation != doDelete) return;
    // With indexes 0, 2, 3 and a delete of 2, the full rule leaves 0, -1, 2; without it the result
    // is 0, -1, 3.
    for (TDIBImageIndex& i : Indexes) {
      if (i == ID)
        i = -1;
      else if (FullRule && i > ID)
        --i;
    }
  };
}

TImageUser::~TImageUser() {
  // The link goes with the user, after the user is marked as destroying.
  Destroying();
}

}  // namespace veneer::test
