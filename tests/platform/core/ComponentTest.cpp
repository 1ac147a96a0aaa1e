// TComponent: ownership and destruction, names, notification, free notification, published
// fields kept in step with names, state flags.

#include <gtest/gtest.h>

#include <map>

#include "platform/core/Component.h"
#include "platform/core/Filer.h"
#include "platform/core/TypInfo.h"
#include "tests/support/ExceptionMessage.h"

namespace veneer {
namespace {

using Log = std::vector<std::string>;

// Records what it is told, and what state it sees when it is destroyed.
class TProbe : public TComponent {
  VENEER_CLASS(TProbe, TComponent)
public:
  TProbe(TComponent* AOwner, Log* log, std::string tag = {})
      : TComponent(AOwner), FLog(log), FTag(std::move(tag)) {}
  // Leaves the log null, so that probes made this way record nothing except LoadedCalls and
  // Watched.
  explicit TProbe(TComponent* AOwner) : TComponent(AOwner) {}
  // Destroying() first, so that this body already runs with csDestroying set (the owner sets it
  // on its components before freeing them; a component deleted directly sets it itself).
  ~TProbe() override {
    Destroying();
    if (FLog != nullptr)
      FLog->push_back("destroy " + FTag + (ComponentState().Contains(csDestroying) ? " csDestroying" : ""));
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // The inherited call comes first and passes the message on to owned components, so the log
    // shows the innermost component before its owner.
    inherited::Notification(AComponent, Operation);
    if (FLog != nullptr)
      FLog->push_back(FTag + (Operation == opInsert ? " +" : " -") +
                      (AComponent == Watched ? "watched" : "other"));
    // Cleared only after the log line above has compared it. Without this the pointer would
    // outlive the component.
    if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
  }
  void Loaded() override {
    inherited::Loaded();
    LoadedCalls++;
  }
  // A plain reference that the probe does not own; tests set it to see whether a removal clears
  // it.
  TComponent* Watched = nullptr;
  int LoadedCalls = 0;

private:
  // Not owned, and written to by the destructor, so the log must outlive the probe; the tests
  // declare it before the components.
  Log* FLog = nullptr;
  std::string FTag;
};

// A form with one published field. The tests never assign the field themselves; it is set and
// cleared through names and ownership.
class TOwnerForm : public TComponent {
  VENEER_CLASS(TOwnerForm, TComponent)
public:
  using TComponent::TComponent;
  TProbe* Probe1 = nullptr;
};

VENEER_BEGIN_PROPERTIES(TOwnerForm)
  .Field("Probe1", &TOwnerForm::Probe1)
VENEER_END_PROPERTIES

using test::Message;

TEST(Ownership, OwnerFreesItsComponentsLastFirstMarkedDestroying) {
  Log log;
  auto owner = std::make_unique<TProbe>(nullptr, &log, "owner");
  auto* a = new TProbe(owner.get(), &log, "a");
  // Belongs to a, so it does not count among the owner's two components.
  new TProbe(a, &log, "a1");
  new TProbe(owner.get(), &log, "b");
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(a->Owner(), owner.get());
  EXPECT_EQ(a->ComponentIndex(), 0);
  // Drops the insertion messages, so that the log below holds destruction alone.
  log.clear();
  // The owner's own line comes first, then b before a as the last inserted, and a1 once a frees
  // what it owns. There are no " -" lines: components already marked as destroying are not told of
  // each other's removal.
  owner.reset();
  // Each destructor body runs before the TComponent part frees what the component owns.
  EXPECT_EQ(log, (Log{"destroy owner csDestroying", "destroy b csDestroying", "destroy a csDestroying",
                      "destroy a1 csDestroying"}));
}

TEST(Ownership, DeletingAComponentTakesItOutOfItsOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("A");
  // The destructor takes the component out of its owner, so the owner will not free it a second
  // time, and b moves to index 0.
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(owner.FindComponent("A"), nullptr);
  EXPECT_EQ(Message([&] { (void)owner.Components(1); }), "List index out of bounds (1)");
  EXPECT_EQ(Message([&] { (void)owner.Components(-1); }), "List index out of bounds (-1)");
}

TEST(Ownership, ComponentsMoveWithinAndBetweenOwners) {
  TComponent first(nullptr), second(nullptr);
  auto* a = new TComponent(&first);
  auto* b = new TComponent(&first);
  auto* c = new TComponent(&first);
  // The order a, b, c becomes c, a, b.
  c->SetComponentIndex(0);
  EXPECT_EQ(first.Components(0), c);
  EXPECT_EQ(first.Components(1), a);
  // After the move the order is c, b, a. Unlike a collection item's SetIndex, a position beyond
  // the end is not an error.
  a->SetComponentIndex(99);  // clamped to the end
  EXPECT_EQ(first.Components(2), a);

  // No RemoveComponent is needed first: inserting takes b away from its present owner.
  second.InsertComponent(b);
  EXPECT_EQ(b->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 2);
  EXPECT_EQ(second.ComponentCount(), 1);

  // Ends the ownership without freeing the component. Only c stays in first.
  first.RemoveComponent(a);  // the caller owns it now
  std::unique_ptr<TComponent> taken(a);
  EXPECT_EQ(a->Owner(), nullptr);
  EXPECT_EQ(a->ComponentIndex(), -1);
  EXPECT_EQ(first.ComponentCount(), 1);
}

TEST(Ownership, TheOwnerTreeCannotBecomeACycle) {
  auto root = std::make_unique<TComponent>(nullptr);
  auto* child = new TComponent(root.get());
  auto* grandchild = new TComponent(child);
  // A cycle would leave no topmost owner to free the tree. The check looks beyond the direct
  // owner: root is two levels above grandchild.
  EXPECT_EQ(Message([&] { grandchild->InsertComponent(root.get()); }),
            "A component cannot own itself or its owner");
  EXPECT_EQ(Message([&] { child->InsertComponent(child); }),
            "A component cannot own itself or its owner");
  // The refusal comes before any change, so both owners are as they were.
  EXPECT_EQ(root->Owner(), nullptr);
  EXPECT_EQ(grandchild->Owner(), child);
}

TEST(Names, MustBeValidIdentifiersOrEmpty) {
  TComponent c(nullptr);
  c.SetName("Button1");
  EXPECT_EQ(c.Name(), "Button1");
  // One example for each rule: a leading digit, a space, a dot, and a letter outside ASCII.
  for (const char* bad : {"1Button", "Button 1", "a.b", "Bütton"}) {
    EXPECT_EQ(Message([&] { c.SetName(bad); }), std::string("'") + bad + "' is not a valid component name");
    // A rejected name leaves the old one in place.
    EXPECT_EQ(c.Name(), "Button1");
  }
  // The empty name is exempt from the identifier rule, and the name path is then empty as well.
  c.SetName("");
  EXPECT_EQ(c.Name(), "");
  EXPECT_EQ(c.GetNamePath(), "");
}

TEST(Names, AreUniqueAmongSiblingsIgnoringCase) {
  TComponent owner(nullptr), elsewhere(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  new TComponent(&owner);  // several unnamed siblings are fine
  a->SetName("Label1");
  // The message gives the name as it was asked for, not the spelling of the existing component.
  EXPECT_EQ(Message([&] { b->SetName("LABEL1"); }), "A component named LABEL1 already exists");
  EXPECT_EQ(b->Name(), "");
  // The search for duplicates must leave out the component being renamed, or a change of case
  // would collide with itself.
  a->SetName("label1");  // same name in another case: a rename of itself
  EXPECT_EQ(owner.FindComponent("LABEL1"), a);

  // A named component cannot join an owner that has the name already.
  auto* stranger = new TComponent(&elsewhere);
  stranger->SetName("Label1");
  EXPECT_EQ(Message([&] { owner.InsertComponent(stranger); }), "A component named Label1 already exists");
  // The names are compared before the component leaves its old owner, so a refused insertion does
  // not orphan it.
  EXPECT_EQ(stranger->Owner(), &elsewhere);
  // Components of different owners may share names.
  b->SetName("Other");
  // An unnamed sibling exists, yet an empty name finds nothing.
  EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(Notification, InsertAndRemoveReachTheWholeOwnerTree) {
  Log log;
  TProbe owner(nullptr, &log, "owner");
  // The tree has three levels, owner, sibling and nested, to show that messages go deeper than the
  // direct components.
  auto* sibling = new TProbe(&owner, &log, "sibling");
  auto* nested = new TProbe(sibling, &log, "nested");
  log.clear();

  // Created without an owner, so that it is first announced by InsertComponent, after the Watched
  // pointers are set.
  auto* watched = new TComponent(nullptr);
  owner.Watched = sibling->Watched = nested->Watched = watched;
  owner.InsertComponent(watched);
  EXPECT_EQ(log, (Log{"nested +watched", "sibling +watched", "owner +watched"}));

  log.clear();
  // The removal is announced from the destructor, so receivers may compare the pointer but must
  // not use the derived class any more.
  delete watched;
  EXPECT_EQ(log, (Log{"nested -watched", "sibling -watched", "owner -watched"}));
  EXPECT_EQ(sibling->Watched, nullptr);
}

// Announces itself once built, so that siblings can recognise its class.
class TAnnounced : public TComponent {
  VENEER_CLASS(TAnnounced, TComponent)
public:
  explicit TAnnounced(TComponent* AOwner) : TComponent(AOwner) {
    // The base constructor has already inserted the component, but during that call its dynamic
    // type was still TComponent. In this body it is TAnnounced, so a second message lets class
    // checks succeed.
    if (Owner() != nullptr) Owner()->Notification(this, opInsert);
  }
};

class TClassWatcher : public TComponent {
  VENEER_CLASS(TClassWatcher, TComponent)
public:
  using TComponent::TComponent;
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    // The answer is stored at once and not the pointer, because the same object gives another
    // answer when its construction is complete.
    if (Operation == opInsert) Seen.push_back(Is<TAnnounced>(AComponent));
  }
  std::vector<bool> Seen;
};

TEST(Notification, InsertionFromAConstructorSeesTheClassOnlyWhenAnnouncedAgain) {
  TComponent form(nullptr);
  // The watcher has to exist before the component it watches. Its own insertion is not in Seen,
  // because its override is not yet active while the base constructor runs.
  auto* watcher = new TClassWatcher(&form);
  new TAnnounced(&form);
  // The constructor's own insertion shows only the TComponent part; the announcement the class.
  EXPECT_EQ(watcher->Seen, (std::vector<bool>{false, true}));
}

TEST(FreeNotification, TellsComponentsOfOtherOwnersBothWays) {
  Log log;
  auto formA = std::make_unique<TComponent>(nullptr);
  auto formB = std::make_unique<TComponent>(nullptr);
  auto* user = new TProbe(formA.get(), &log, "user");
  auto* target = new TProbe(formB.get(), &log, "target");
  user->Watched = target;
  target->Watched = user;
  // One call links both sides, as the flags on user and target show.
  user->FreeNotification(target);
  EXPECT_TRUE(user->ComponentState().Contains(csFreeNotification));
  EXPECT_TRUE(target->ComponentState().Contains(csFreeNotification));

  log.clear();
  // The two probes have different owners, so the message can reach user only through the free
  // notification.
  formB.reset();  // target dies with its form; user, on another form, is told
  EXPECT_EQ(user->Watched, nullptr);
  // The log also holds the line of target's own destruction, so only the presence of this entry is
  // checked.
  EXPECT_NE(std::find(log.begin(), log.end(), "user -watched"), log.end());

  // Once told, the link is gone: user's later destruction touches no freed component.
  formA.reset();
}

TEST(FreeNotification, RemovedLinksAreNotUsed) {
  Log log;
  auto a = std::make_unique<TProbe>(nullptr, &log, "a");
  auto b = std::make_unique<TProbe>(nullptr, &log, "b");
  a->FreeNotification(b.get());
  // Removed from the same side that made the link; this must also clear the entry that b holds for
  // a.
  a->RemoveFreeNotification(b.get());
  log.clear();
  b.reset();
  // The exact comparison shows that a heard nothing: a stale link would add a " -other" line.
  EXPECT_EQ(log, (Log{"destroy b csDestroying"}));
}

TEST(PublishedFields, FollowTheNameOfTheOwnedComponent) {
  TOwnerForm form(nullptr);
  auto* probe = new TProbe(&form);
  EXPECT_EQ(form.Probe1, nullptr);
  probe->SetName("probe1");  // field names match ignoring case
  EXPECT_EQ(form.Probe1, probe);
  // The name no longer matches, so the field is cleared although the probe still belongs to the
  // form.
  probe->SetName("Renamed");
  EXPECT_EQ(form.Probe1, nullptr);
  probe->SetName("Probe1");
  EXPECT_EQ(form.Probe1, probe);
  // Deleting the probe clears the field too, so the form keeps no dangling pointer.
  delete probe;
  EXPECT_EQ(form.Probe1, nullptr);

  // A named component inserted later sets the field; one of the wrong class does not.
  auto outsider = std::make_unique<TProbe>(nullptr);
  outsider->SetName("Probe1");
  // The probe already has its name here, so the field is filled by the insertion and not by a
  // renaming.
  form.InsertComponent(outsider.get());
  EXPECT_EQ(form.Probe1, outsider.get());
  // Clears the field and leaves the unique_ptr as the only owner.
  form.RemoveComponent(outsider.get());
  EXPECT_EQ(form.Probe1, nullptr);
  auto plain = std::make_unique<TComponent>(nullptr);
  plain->SetName("Probe1");
  // The name matches but the object is no TProbe; storing it would put a pointer of the wrong type
  // into the field.
  form.InsertComponent(plain.get());
  EXPECT_EQ(form.Probe1, nullptr);
  form.RemoveComponent(plain.get());
}

TEST(PublishedFields, ArePointingAtTheirComponentsUntilTheFormIsDestroyed) {
  auto form = std::make_unique<TOwnerForm>(nullptr);
  (new TProbe(form.get()))->SetName("Probe1");
  ASSERT_NE(form->Probe1, nullptr);
  form.reset();  // must not touch the form's fields once its own part is gone
}

TEST(State, FlagsAndTheirPropagation) {
  TProbe root(nullptr);
  auto* child = new TProbe(&root);
  // By default the flag goes down to the components already owned.
  root.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  // Components inserted into a designed owner are designed too.
  auto* late = new TProbe(&root);
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  // The second argument limits the change to root itself, so the child stays in design mode.
  root.SetDesigning(false, false);
  EXPECT_FALSE(root.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));

  root.SetAncestor(true);
  EXPECT_TRUE(child->ComponentState().Contains(csAncestor));
  root.SetInline(true);
  EXPECT_TRUE(root.ComponentState().Contains(csInline));
  root.Updating();
  EXPECT_TRUE(root.ComponentState().Contains(csUpdating));
  root.Updated();
  EXPECT_FALSE(root.ComponentState().Contains(csUpdating));

  // The second argument chooses between adding the flags and taking them away. After both calls
  // csLoading is still set, which gives Loaded something to clear.
  root.SetState({csLoading, csReading}, true);
  root.SetState({csReading}, false);
  root.Loaded();
  EXPECT_FALSE(root.ComponentState().Contains(csLoading));
  // Loaded is called on root only, and its override counts the call after the inherited part has
  // cleared the flag.
  EXPECT_EQ(root.LoadedCalls, 1);
}

TEST(StreamingHooks, DefaultsOfTheBase) {
  TComponent root(nullptr);
  auto* child = new TComponent(&root);
  int children = 0;
  // Owning a component does not make it a child for streaming: root owns one, but the base visits
  // none.
  root.GetChildren([&](TComponent*) { ++children; }, &root);
  EXPECT_EQ(children, 0);
  EXPECT_EQ(root.GetChildOwner(), nullptr);
  EXPECT_EQ(root.GetChildParent(), &root);
  EXPECT_FALSE(child->HasParent());
  EXPECT_EQ(child->GetParentComponent(), nullptr);
  EXPECT_EQ(child->GetOwner(), &root);
  child->SetSubComponent(true);
  // The new style is added to the set, so csInheritable remains.
  EXPECT_TRUE(child->ComponentStyle().Contains(csSubComponent));
  EXPECT_TRUE(child->ComponentStyle().Contains(csInheritable));
}

// Collects the properties a component defines, with their handlers.
class TRecordingFiler : public TFiler {
public:
  struct Entry {
    TReaderProc Read;
    TWriterProc Write;
    // The component's own answer to whether its value needs storing; a filer that writes would
    // leave the property out when it is false.
    bool HasData;
  };
  // The stream only satisfies the base class; nothing is read from it or written to it here.
  explicit TRecordingFiler(TStream& s) : TFiler(s, 4096) {}
  void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override {
    // Filed under the name, so a second definition of the same name would replace the first.
    Defined[Name] = {std::move(ReadData), std::move(WriteData), HasData};
  }
  void DefineBinaryProperty(const std::string&, TStreamProc, TStreamProc, bool) override {}
  std::map<std::string, Entry> Defined;
};

TEST(StreamingHooks, DesignPositionIsStoredAsLeftAndTop) {
  TMemoryStream scratch;
  TComponent c(nullptr);
  {
    TRecordingFiler filer(scratch);
    c.DefineProperties(&filer);
    // Both properties are defined even without data, because a reader needs their handlers
    // whatever the writer decided.
    ASSERT_EQ(filer.Defined.size(), 2u);
    EXPECT_FALSE(filer.Defined["Left"].HasData);  // both 0: nothing to store
    EXPECT_FALSE(filer.Defined["Top"].HasData);
  }
  // Top takes the upper 16 bits and Left the lower: 8 * 65536 + 400 = 524688.
  c.SetDesignInfo(Integer((Cardinal(8) << 16) | 400));  // Left 400, Top 8
  TRecordingFiler filer(scratch);
  c.DefineProperties(&filer);
  EXPECT_TRUE(filer.Defined["Left"].HasData);
  EXPECT_TRUE(filer.Defined["Top"].HasData);

  TMemoryStream out;
  {
    // The writer ends with this scope, so its buffer has been emptied into out before the bytes
    // are compared.
    TWriter writer(out, 4096);
    // The handlers write values only, without names, so they must be read back in this same order.
    // 400 is hex 0190 and is stored low byte first, as 90 01.
    filer.Defined["Left"].Write(writer);
    filer.Defined["Top"].Write(writer);
  }
  // The smallest integer tags: 400 as Int16, 8 as Int8.
  EXPECT_EQ(std::vector<Byte>(out.Bytes().begin(), out.Bytes().end()),
            (std::vector<Byte>{0x03, 0x90, 0x01, 0x02, 0x08}));

  TComponent back(nullptr);
  TRecordingFiler backFiler(scratch);
  back.DefineProperties(&backFiler);
  // Writing left the position at the end; without this the reader would find nothing.
  out.SetPosition(0);
  TReader reader(out, 4096);
  // Each handler fills in its own half of the position and must keep the other, so only both
  // together restore the full value.
  backFiler.Defined["Left"].Read(reader);
  backFiler.Defined["Top"].Read(reader);
  EXPECT_EQ(back.DesignInfo(), c.DesignInfo());

  // Against an ancestor with the same position nothing is stored.
  TRecordingFiler againstAncestor(scratch);
  TComponent ancestor(nullptr);
  ancestor.SetDesignInfo(c.DesignInfo());
  // The ancestor has to be set before DefineProperties, which is where HasData is decided. The
  // position is not zero here, so only the equal ancestor can make it false.
  againstAncestor.SetAncestor(&ancestor);
  c.DefineProperties(&againstAncestor);
  EXPECT_FALSE(againstAncestor.Defined["Left"].HasData);
  EXPECT_FALSE(againstAncestor.Defined["Top"].HasData);
}

}  // namespace
}  // namespace veneer
