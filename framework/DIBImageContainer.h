#pragma once
// The image container: a container whose background is an image of an image list, centred or
// tiled over the panel, instead of a plain colour.

#include <memory>

#include "framework/DIBContainer.h"
#include "resources/DIBImageList.h"

namespace veneer {

/// How the background image covers the panel.
enum TTileMethod { tmCenter, tmTile };
VENEER_ENUM(TTileMethod, tmCenter, tmTile)

/// The image container with all its behaviour; TDIBImageContainer is the published form.
class TCustomDIBImageContainer : public TDIBContainer {
  VENEER_CLASS(TCustomDIBImageContainer, TDIBContainer)

public:
  /// A container without an image list; IndexImage -1, centred.
  explicit TCustomDIBImageContainer(TComponent* AOwner);
  /// Frees the image list link.
  ~TCustomDIBImageContainer() override;

  /// The image list the background image comes from; setting links the container to it (null
  /// unlinks).
  ///@{
  [[nodiscard]] TDIBImageList* DIBImageList() const;
  void SetDIBImageList(TDIBImageList* Value);
  ///@}
  /// The link through which the image list reports removed and changed images.
  [[nodiscard]] TDIBImageListLink* ImageListLink() const { return FImageListLink.get(); }
  /// The background image; -1 none. Setting always repaints.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexImage() const { return FIndexImage; }
  void SetIndexImage(TDIBImageIndex Value);
  ///@}
  /// Setting always repaints, also to the current value.
  ///@{
  [[nodiscard]] TTileMethod TileMethod() const { return FTileMethod; }
  void SetTileMethod(TTileMethod Value);
  ///@}

  /// The list reports image Index removed or changed: IndexImage follows a removal (closing
  /// up, or -1 for its own image); a change of its image repaints.
  virtual void ImageChanged(TDIBImageIndex Index, TDIBOperation Operation);

  /// Drops WM_ERASEBKGND while tiling.
  void WndProc(TMessage& Message) override;

protected:
  /// The background of UpdateRect: the image centred (after a colour fill unless it has the
  /// panel's size) or tiled (only the tiles that meet UpdateRect); the colour fill when there
  /// is no image.
  void Paint() override;

private:
  void ImageListChanged(TObject* Sender, TDIBImageIndex ID, TDIBOperation Operation);

  std::unique_ptr<TDIBImageListLink> FImageListLink;
  TDIBImageIndex FIndexImage = -1;
  TTileMethod FTileMethod = tmCenter;
};

/// The published image container.
class TDIBImageContainer : public TCustomDIBImageContainer {
  VENEER_CLASS(TDIBImageContainer, TCustomDIBImageContainer)

public:
  /// Creates the image container (see TCustomDIBImageContainer).
  explicit TDIBImageContainer(TComponent* AOwner) : TCustomDIBImageContainer(AOwner) {}
};

}  // namespace veneer
