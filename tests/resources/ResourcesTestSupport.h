#pragma once
// Shared pieces of the image list and cell tests: a root component that stores its owned
// components as children, form stream helpers and a user of an image list that records what
// its link reports.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "resources/DIBCells.h"
#include "resources/DIBImageList.h"

namespace veneer::test {

using Bytes = std::vector<Byte>;

/// A root that writes every owned component as a child, in ownership order.
class TResourceRoot : public TComponent {
  VENEER_CLASS(TResourceRoot, TComponent)
public:
  explicit TResourceRoot(TComponent* AOwner);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
};

/// The root as a binary component stream.
Bytes WriteRoot(TComponent* Root);
/// A new TResourceRoot read from a binary component stream.
std::unique_ptr<TResourceRoot> ReadRoot(const Bytes& Stream);
/// Binary component stream to text and back.
std::string BinaryToText(const Bytes& Stream);
Bytes TextToBinary(const std::string& Text);

/// Sizes Entry's surface to W x H and fills it with a pattern that differs per Seed, alpha
/// included, without reporting a change.
void Paint(TMemoryDIB& DIB, Word W, Word H, Byte Seed);
/// Appends an entry with a painted W x H image.
TDIBImagesItem* AddImage(TCustomDIBImageList& List, Word W, Word H, Byte Seed);

/// An image list user: a component with a link that keeps a set of image indexes up to date
/// and logs every report as "delete 2" / "change 0".
class TImageUser : public TComponent {
  VENEER_CLASS(TImageUser, TComponent)
public:
  /// FullRule: a doDelete clears an equal index and lowers larger ones (as cells and controls
  /// that keep several indexes do); otherwise it only clears an equal index.
  TImageUser(TComponent* AOwner, bool FullRule = true);
  ~TImageUser() override;

  TDIBImageListLink Link;
  std::vector<TDIBImageIndex> Indexes;
  std::vector<std::string>* Log = nullptr;  // shared, so it outlives the user
  bool FullRule;
};

}  // namespace veneer::test
