#pragma once
// A feature that records the messages it sees, a feature that overrides nothing, and a control
// that carries features and children as the image controls do. The built-in features are the
// framework's own.

#include <memory>
#include <string>
#include <vector>

#include "framework/DIBFeature.h"

namespace veneer::test {

/// A feature that overrides nothing.
class TPlainFeature : public TDIBFeature {
  VENEER_CLASS(TPlainFeature, TDIBFeature)
public:
  explicit TPlainFeature(TComponent* AOwner);
};

/// Logs "<Name> <Msg>" for every message into Log; handles the messages listed in Handles.
class TRecorderFeature : public TDIBFeature {
  VENEER_CLASS(TRecorderFeature, TDIBFeature)
public:
  explicit TRecorderFeature(TComponent* AOwner);
  static inline std::vector<std::string>* Log = nullptr;
  std::vector<UINT> Handles;
  void HandleMessage(TMessage& Message, bool& Handled) override;
};

/// A control with published DIBFeatures and Children; features see its messages first, and its
/// Loaded builds the features from their stored parameters.
class TFeatureHost : public TGraphicControl {
  VENEER_CLASS(TFeatureHost, TGraphicControl)
public:
  explicit TFeatureHost(TComponent* AOwner);
  ~TFeatureHost() override;
  [[nodiscard]] TDIBFeatures* DIBFeatures() const { return FDIBFeatures.get(); }
  [[nodiscard]] TControlList* Children() const { return FChildren.get(); }
  void WndProc(TMessage& Message) override;
  void Loaded() override;
  std::vector<UINT> Received;

private:
  std::unique_ptr<TDIBFeatures> FDIBFeatures;
  std::unique_ptr<TControlList> FChildren;
};

/// A root that stores its owned components as children.
class TFeatureRoot : public TComponent {
  VENEER_CLASS(TFeatureRoot, TComponent)
public:
  explicit TFeatureRoot(TComponent* AOwner);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
};

/// Registers the framework's classes and features, the recorder, the host and the root.
/// Idempotent.
void RegisterTestFeatures();

}  // namespace veneer::test
