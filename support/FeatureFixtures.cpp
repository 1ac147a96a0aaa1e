/*
 * Supplies features and a host for testing how messages and stored parameters reach features. The
 * host offers each message to its features first, and what none of them handles is noted and
 * passed on to the inherited control.
 */
#include "support/FeatureFixtures.h"

#include <algorithm>

#include "framework/FrameworkClasses.h"
#include "platform/core/TypInfo.h"

namespace veneer::test {

TRecorderFeature::TRecorderFeature(TComponent* AOwner) : TDIBFeature(AOwner) {}
TPlainFeature::TPlainFeature(TComponent* AOwner) : TDIBFeature(AOwner) {}

void TRecorderFeature::HandleMessage(TMessage& Message, bool& Handled) {
  // Log is static, so all recorders write to one list, in the order they are called.
  if (Log) Log->push_back(Name() + " " + std::to_string(Message.Msg));
  if (std::find(Handles.begin(), Handles.end(), Message.Msg) != Handles.end()) Handled = true;
}

TFeatureHost::TFeatureHost(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FDIBFeatures(std::make_unique<TDIBFeatures>(this)),
      FChildren(std::make_unique<TControlList>(this)) {}

// The explicit resets free the features before the children; implicit member destruction would
// take the reverse order.
TFeatureHost::~TFeatureHost() {
  Destroying();
  FDIBFeatures.reset();
  FChildren.reset();
}

void TFeatureHost::WndProc(TMessage& Message) {
  bool handled = false;
  FDIBFeatures->HandleMessage(Message, handled);
  if (handled) return;
  // Received holds only the messages that no feature handled.
  Received.push_back(Message.Msg);
  inherited::WndProc(Message);
}

void TFeatureHost::Loaded() {
  inherited::Loaded();
  FDIBFeatures->LoadParameters();
}

TFeatureRoot::TFeatureRoot(TComponent* AOwner) : TComponent(AOwner) {}

void TFeatureRoot::GetChildren(const TGetChildProc& Proc, TComponent*) {
  // Features among the owned components are left out of the stored children.
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (!Is<TDIBFeature>(Components(i))) Proc(Components(i));
}

void RegisterTestFeatures() {
  // Framework registration comes first, then the test classes, once per process.
  static const bool done = [] {
    RegisterFrameworkClasses();
    RegisterDIBFeature(TRecorderFeature::StaticClass());
    RegisterDIBFeature(TPlainFeature::StaticClass());
    RegisterClasses({TFeatureHost::StaticClass(), TFeatureRoot::StaticClass()});
    return true;
  }();
  (void)done;
}

VENEER_BEGIN_PROPERTIES(TFeatureHost)
  .Property("DIBFeatures", &TFeatureHost::DIBFeatures)
  .Property("Children", &TFeatureHost::Children)
VENEER_END_PROPERTIES

}  // namespace veneer::test
