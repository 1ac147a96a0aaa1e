// The image list: the shared view, index checks, what links are told and in which order, and
// the list's and its users' destruction.

#include "tests/resources/ResourcesTestSupport.h"

namespace veneer::test {
namespace {

using Log = std::vector<std::string>;

// Checks how an image list hands out its entries and what it tells the users linked to it.
// AddImages fills List, and User creates a TImageUser linked to it, whose Indexes are adjusted by
// the reports and whose log lines, such as "delete 2", go to Reports. Linking itself sends
// reports, so a test usually links first, clears Reports, acts on the list and then compares the
// log and the indexes. Root owns the list and the users.
struct ImageList : ::testing::Test {
  TResourceRoot Root{nullptr};
  TDIBImageList* List = new TDIBImageList(&Root);
  Log Reports;

  void AddImages(Integer N) {
    for (Integer i = 0; i < N; ++i) AddImage(*List, Word(2 + i), 3, Byte(i));
  }
  // The link is made before Indexes and Log are set, so the "change" reports sent on linking reach
  // neither. With FullRule a delete report clears an equal index and lowers larger ones; without
  // it, only equal ones are cleared.
  TImageUser* User(std::vector<TDIBImageIndex> Indexes, bool FullRule = true) {
    auto* u = new TImageUser(&Root, FullRule);
    u->Link.SetDIBImageList(List);
    u->Indexes = std::move(Indexes);
    u->Log = &Reports;
    return u;
  }
};

TEST_F(ImageList, GetImageAnswersFalseAndLeavesTheArgumentForBadIndexesAndMissingLists) {
  AddImages(2);
  TMemoryDIB sentinel;
  // The free functions take the list as an argument and answer false for a null one, so callers
  // need no check of their own.
  struct Case {
    TCustomDIBImageList* List;
    TDIBImageIndex Index;
  } cases[] = {{List, -1}, {List, 2}, {List, 1000}, {nullptr, 0}};
  for (const Case& c : cases) {
    TMemoryDIB* dib = &sentinel;
    EXPECT_FALSE(GetImage(c.List, c.Index, dib)) << c.Index;
    EXPECT_EQ(dib, &sentinel);
    EXPECT_EQ(IsValidIndex(c.List, c.Index), false);
  }
  EXPECT_TRUE(IsValidIndex(List, 1));

  // An entry without pixel memory is a valid index but no image.
  List->DIBImages()->Items(1)->DIB()->FreeBits();
  TMemoryDIB* dib = &sentinel;
  // A valid index does not promise an image, so a caller must go by the result of GetImage.
  EXPECT_TRUE(List->IsValidIndex(1));
  EXPECT_FALSE(List->GetImage(1, dib));
  EXPECT_EQ(dib, &sentinel);
}

TEST_F(ImageList, GetImageRepointsOneSharedViewAndRefreshesItsSettingsEveryTime) {
  AddImages(2);
  TMemoryDIB* entry0 = List->DIBImages()->Items(0)->DIB();
  TMemoryDIB* entry1 = List->DIBImages()->Items(1)->DIB();
  entry0->SetOpacity(200);
  entry1->SetAngle(45);

  TMemoryDIB* first = nullptr;
  ASSERT_TRUE(List->GetImage(0, first));
  EXPECT_EQ(first->Bits(), entry0->Bits()) << "the view shares the entry's pixels";
  EXPECT_EQ(first->Width(), entry0->Width());
  EXPECT_EQ(first->Opacity(), 200);

  first->SetOpacity(10);  // a caller's setting for one drawing
  first->SetPixel(0, 0, 0x11223344);
  EXPECT_EQ(entry0->Opacity(), 200) << "settings stay with the view";
  EXPECT_EQ(entry0->Pixel(0, 0), 0x11223344u) << "pixels written through the view are the entry's";

  TMemoryDIB* second = nullptr;
  ASSERT_TRUE(List->GetImage(1, second));
  // The first pointer now shows entry 1, so a caller must finish with one image before asking for
  // the next.
  EXPECT_EQ(second, first) << "one view per list";
  EXPECT_EQ(second->Bits(), entry1->Bits());
  EXPECT_EQ(second->Width(), entry1->Width());
  EXPECT_EQ(second->Angle(), 45);
  ASSERT_TRUE(List->GetImage(0, second));
  EXPECT_EQ(second->Opacity(), 200) << "the entry's own opacity again";
  EXPECT_EQ(second->Angle(), 0);
}

TEST_F(ImageList, DeletingAnEntryReportsItsIndexWhileItIsStillListed) {
  AddImages(5);
  TImageUser* a = User({1, 2, 4});
  TImageUser* b = User({2});
  Reports.clear();
  std::vector<Integer> countsSeen;
  TDIBImagesItem* doomed = List->DIBImages()->Items(2);
  // The capture copies the old handler before the assignment replaces it. Calling that copy keeps
  // the logging and the index updates going.
  a->Link.OnImageChange = [&, inner = a->Link.OnImageChange](TObject* S, TDIBImageIndex ID, TDIBOperation Op) {
    countsSeen.push_back(List->DIBImages()->Count());
    EXPECT_EQ(List->DIBImages()->Items(ID), doomed);
    inner(S, ID, Op);
  };

  List->DIBImages()->Delete(2);

  EXPECT_EQ(Reports, (Log{"delete 2", "delete 2"})) << "every link, in registration order";
  EXPECT_EQ(countsSeen, std::vector<Integer>{5});
  // Index 1 lies below the deleted 2 and stays, 2 is cleared, and 4 becomes 3.
  EXPECT_EQ(a->Indexes, (std::vector<TDIBImageIndex>{1, -1, 3}));
  EXPECT_EQ(b->Indexes, (std::vector<TDIBImageIndex>{-1}));
  EXPECT_EQ(List->DIBImages()->Count(), 4);
}

TEST_F(ImageList, ChangesAreReportedButAddingAndMovingSendNothing) {
  AddImages(3);
  TImageUser* u = User({0, 1, 2});
  Reports.clear();

  TDIBImagesItem* added = List->DIBImages()->Add();
  // Entry 0 moves behind the two others, and the added entry keeps index 3.
  List->DIBImages()->Items(0)->SetIndex(2);
  added->SetDisplayName("Renamed");
  EXPECT_TRUE(Reports.empty());
  // The numbers stay while the images behind them move: index 0 now names what was entry 1. A user
  // is not told of this.
  EXPECT_EQ(u->Indexes, (std::vector<TDIBImageIndex>{0, 1, 2}));

  added->DIB()->SetOpacity(7);  // the first report of a new entry is its first change
  List->DIBImages()->Items(1)->DIB()->Fill(0);
  EXPECT_EQ(Reports, (Log{"change 3", "change 1"}));
}

TEST_F(ImageList, LinkingReportsEveryEntryAndRelinkingTheSameListDeletesThemFirst) {
  AddImages(6);
  auto* u = new TImageUser(&Root);
  // Set before linking, unlike in User, because the reports sent on linking are what is checked
  // here.
  u->Log = &Reports;
  u->Link.SetDIBImageList(List);
  EXPECT_EQ(Reports, (Log{"change 0", "change 1", "change 2", "change 3", "change 4", "change 5"}));
  EXPECT_EQ(List->Links().size(), 1u);

  // Ascending doDelete reports under the full rule leave even indexes at -1 and take an odd k
  // to (k - 1) / 2; a user that only clears equal indexes ends with -1 everywhere.
  auto* clearing = User({0, 1, 2, 3, 4, 5}, false);
  u->Indexes = {0, 1, 2, 3, 4, 5};
  Reports.clear();
  u->Link.SetDIBImageList(List);
  clearing->Link.SetDIBImageList(List);
  EXPECT_EQ(Reports, (Log{"delete 0", "delete 1", "delete 2", "delete 3", "delete 4", "delete 5",
                          "change 0", "change 1", "change 2", "change 3", "change 4", "change 5",
                          "delete 0", "delete 1", "delete 2", "delete 3", "delete 4", "delete 5",
                          "change 0", "change 1", "change 2", "change 3", "change 4", "change 5"}));
  // Traced for 5: deletes 0, 1 and 2 lower it to 4, 3 and 2, and the later ones lie above it. For
  // 4, deletes 0 and 1 lower it to 2, which delete 2 then clears. The "change" reports that follow
  // restore nothing.
  EXPECT_EQ(u->Indexes, (std::vector<TDIBImageIndex>{-1, 0, -1, 1, -1, 2}));
  EXPECT_EQ(clearing->Indexes, (std::vector<TDIBImageIndex>{-1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(List->Links().size(), 2u) << "registered once each";

  // AddLink of a registered link reports again but does not register twice; nil is ignored.
  Reports.clear();
  List->AddLink(&u->Link);
  List->AddLink(nullptr);
  List->RemoveLink(nullptr);
  EXPECT_EQ(Reports.size(), 6u);
  EXPECT_EQ(List->Links().size(), 2u);

  Reports.clear();
  u->Link.Detach();
  EXPECT_EQ(u->Link.DIBImageList(), nullptr);
  // Detaching sends one delete report per entry, so the user can let go of its indexes.
  EXPECT_EQ(Reports.size(), 6u);
  List->RemoveLink(&u->Link);  // not registered any more
  EXPECT_EQ(Reports.size(), 6u);
}

TEST_F(ImageList, DestroyingOnlyTheListDetachesEveryUserLastFirst) {
  AddImages(3);
  TImageUser* first = User({0, 2}, false);
  // Both users only clear equal indexes. Under the full rule index 1 would end at 0, since delete
  // 0 lowers it and no later report matches, and the check for -1 would fail.
  TImageUser* second = User({1}, false);
  Log order;
  for (TImageUser* u : {first, second})
    u->Link.OnImageChange = [&order, u, inner = u->Link.OnImageChange](TObject* S, TDIBImageIndex ID, TDIBOperation Op) {
      // The name is read when a report arrives, so the names given below, after the handlers are
      // installed, are the ones logged.
      order.push_back(u->Name() + std::to_string(ID));
      inner(S, ID, Op);
    };
  first->SetName("a");
  second->SetName("b");

  // List dangles from here on, so the checks below look only at the users.
  delete List;

  // The user linked last is detached first, and each gets its delete reports in ascending order
  // before the next one's turn.
  EXPECT_EQ(order, (Log{"b0", "b1", "b2", "a0", "a1", "a2"}));
  for (TImageUser* u : {first, second}) {
    EXPECT_EQ(u->Link.DIBImageList(), nullptr);
    for (TDIBImageIndex i : u->Indexes) EXPECT_EQ(i, -1);
  }
}

TEST_F(ImageList, NoReportReachesAUserWhoseOwnerIsBeingDestroyed) {
  AddImages(2);
  Log reports;
  {
    // The two users cover both orders of destruction: one outlives its list, the other goes first
    // and leaves a list that lives on.
    auto form = std::make_unique<TResourceRoot>(nullptr);
    auto* local = new TImageUser(form.get());  // freed after the list
    auto* list = new TDIBImageList(form.get());
    AddImage(*list, 2, 2, 1);
    auto* user = new TImageUser(form.get());  // freed before the list
    user->Log = &reports;
    user->Link.SetDIBImageList(List);  // a list of another owner
    local->Log = &reports;
    local->Link.SetDIBImageList(list);
    // Drops the reports sent on linking, so anything logged later comes from the destruction.
    reports.clear();
  }  // the form frees its components: no report reaches any user
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(List->Links().empty()) << "the user's link unregistered itself";

  // A user deleted directly suppresses its own reports as well.
  TImageUser* u = User({0});
  Reports.clear();
  delete u;
  EXPECT_TRUE(Reports.empty());
  EXPECT_TRUE(List->Links().empty());
}

TEST_F(ImageList, EntriesAreAssignedIntoNeverReplacedAndNeverCopyThemselves) {
  TDIBImagesItem* item = AddImage(*List, 4, 2, 3);
  TMemoryDIB* own = item->DIB();
  EXPECT_EQ(item->DisplayName(), "TDIBImagesItem");

  TMemoryDIB source(3, 5);
  source.Fill(0x00FF8040);
  source.SetOpacity(99);
  item->SetDIB(&source);
  // The surface object stays the same and takes over size, settings and pixels, so a pointer
  // obtained from DIB() remains usable after SetDIB.
  EXPECT_EQ(item->DIB(), own);
  EXPECT_EQ(own->Width(), 3);
  EXPECT_EQ(own->Height(), 5);
  EXPECT_EQ(own->Opacity(), 99);
  EXPECT_EQ(own->Pixel(2, 4), source.Pixel(2, 4));

  EXPECT_THROW(item->SetDIB(nullptr), EConvertError);
  // The refused null leaves the earlier content in place.
  EXPECT_EQ(own->Width(), 3);

  TDIBImageList other(nullptr);
  // One entry is needed here so that the assignment has an item to copy.
  AddImage(other, 1, 1, 0);
  EXPECT_THROW(List->DIBImages()->Assign(other.DIBImages()), EConvertError);
}

}  // namespace
}  // namespace veneer::test
