// Cells: turning a cell into a drawable surface, indexes following the image list, assignment
// and destruction.

#include "tests/resources/ResourcesTestSupport.h"

namespace veneer::test {
namespace {

// Checks how a cell component turns a cell index into a drawable surface, and how the image
// indexes held by its cells follow the linked list. The list and the cell component are created
// with Root as owner, so the tests keep plain pointers to them. A test fills List through
// AddImage, links it with SetDIBImageList and adds cells through AddCell, which writes the cell's
// fields directly. GetCellDIB then merges a cell's settings with the pixels of the entry it names.
struct Cells : ::testing::Test {
  TResourceRoot Root{nullptr};
  TDIBImageList* List = new TDIBImageList(&Root);
  TDIBCells* CellsComponent = new TDIBCells(&Root);

  TDIBCell* AddCell(TDIBImageIndex Index, TAngle Angle = 0, Byte Opacity = 255) {
    TDIBCell* c = CellsComponent->Cells()->Add();
    c->IndexImage = Index;
    c->Angle = Angle;
    c->Opacity = Opacity;
    return c;
  }
};

TEST_F(Cells, GetCellDIBAnswersFalseWithoutACellAnImageOrAList) {
  AddImage(*List, 3, 3, 0);
  CellsComponent->SetDIBImageList(List);
  TDIBCell* fresh = CellsComponent->Cells()->Add();
  EXPECT_EQ(fresh->IndexImage, -1);
  AddCell(0);
  AddCell(1);  // beyond the list

  TMemoryDIB sentinel;
  // Index 0 is a cell still holding image -1, index 2 a cell naming image 1 in a list of one, and
  // -1 and 3 name no cell.
  for (Integer index : {-1, 0, 2, 3}) {
    TMemoryDIB* dib = &sentinel;
    EXPECT_FALSE(CellsComponent->GetCellDIB(index, dib)) << index;
    EXPECT_EQ(dib, &sentinel);
  }
  TMemoryDIB* dib = nullptr;
  EXPECT_TRUE(CellsComponent->GetCellDIB(1, dib));
  CellsComponent->SetDIBImageList(nullptr);
  EXPECT_FALSE(CellsComponent->GetCellDIB(1, dib));
}

TEST_F(Cells, EveryCallRefreshesTheViewSoNoCellsSettingsLeak) {
  TDIBImagesItem* entry = AddImage(*List, 4, 4, 0);
  entry->DIB()->SetOpacity(250);
  CellsComponent->SetDIBImageList(List);
  TDIBCell* upright = AddCell(0, 0, 128);
  upright->Scale = 50.0;
  TDIBCell* turned = AddCell(0, 90, 255);
  turned->AutoSize = true;

  TMemoryDIB* dib = nullptr;
  ASSERT_TRUE(CellsComponent->GetCellDIB(1, dib));
  EXPECT_EQ(dib->Angle(), 90);
  // The entry's own opacity is 250, so 255 shows that the cell's value replaces it.
  EXPECT_EQ(dib->Opacity(), 255);
  EXPECT_EQ(dib->Scale(), 100.0);
  EXPECT_TRUE(dib->AutoSize());
  // Cell 0 is fetched second on purpose: an angle of 90 or AutoSize left over from cell 1 would
  // show here.
  ASSERT_TRUE(CellsComponent->GetCellDIB(0, dib));
  EXPECT_EQ(dib->Angle(), 0);
  EXPECT_EQ(dib->Opacity(), 128);
  EXPECT_EQ(dib->ScaleX(), 50.0);
  EXPECT_EQ(dib->ScaleY(), 50.0);
  EXPECT_FALSE(dib->AutoSize());

  const TMemoryDIB& own = *entry->DIB();
  EXPECT_EQ(own.Angle(), 0);
  EXPECT_EQ(own.Opacity(), 250);
  EXPECT_EQ(own.Scale(), 100.0);
  EXPECT_FALSE(own.AutoSize());
}

TEST_F(Cells, IndexesFollowDeletedEntries) {
  for (Integer i = 0; i < 14; ++i) AddImage(*List, 1, 1, Byte(i));
  CellsComponent->SetDIBImageList(List);
  for (TDIBImageIndex i : {10, 11, 12, 13, -1, 3}) AddCell(i);

  List->DIBImages()->Delete(11);

  std::vector<TDIBImageIndex> got;
  for (Integer i = 0; i < CellsComponent->Count(); ++i)
    got.push_back(CellsComponent->Cells()->Items(i)->IndexImage);
  // Deleting 11 clears the cell that named it and lowers the larger indexes: 12 becomes 11 and 13
  // becomes 12, while 10, 3 and -1 stay.
  EXPECT_EQ(got, (std::vector<TDIBImageIndex>{10, -1, 11, 12, -1, 3}));

  // Replacing the list reports doDelete for every index in ascending order.
  TDIBImageList other(nullptr);
  CellsComponent->SetDIBImageList(&other);
  got.clear();
  for (Integer i = 0; i < CellsComponent->Count(); ++i)
    got.push_back(CellsComponent->Cells()->Items(i)->IndexImage);
  // Each report clears an equal index and lowers a larger one. So 11 drops to 5 through deletes 0
  // to 5 and then lies below the rest, while 10 has dropped to 5 when delete 5 arrives and is
  // cleared.
  EXPECT_EQ(got, (std::vector<TDIBImageIndex>{-1, -1, 5, -1, -1, 1}));
  CellsComponent->SetDIBImageList(nullptr);
}

TEST_F(Cells, AssignCopiesOnlyTheImageIndex) {
  TDIBCell* source = AddCell(7, 30, 40);
  source->Scale = 12.5;
  source->AutoSize = true;
  TDIBCell* target = AddCell(1, 200, 9);
  target->Scale = 300.0;

  target->Assign(source);
  EXPECT_EQ(target->IndexImage, 7);
  EXPECT_EQ(target->Angle, 200);
  EXPECT_EQ(target->Opacity, 9);
  EXPECT_EQ(target->Scale, 300.0);
  EXPECT_FALSE(target->AutoSize);

  TMemoryDIB notACell;
  EXPECT_THROW(target->Assign(&notACell), EConvertError);
  EXPECT_THROW(notACell.Assign(target), EConvertError);
}

struct TRecordingCells : TDIBCells {
  using TDIBCells::TDIBCells;
  // Points at a counter in the test, so the count can still be read once the component is gone.
  // ImageChanged dereferences it unchecked, so it must be set before linking.
  Integer* Reports = nullptr;
  void ImageChanged(TObject* Sender, TDIBImageIndex ID, TDIBOperation Operation) override {
    ++*Reports;
    TDIBCells::ImageChanged(Sender, ID, Operation);
  }
};

TEST_F(Cells, DestroyingTheCellComponentSendsItNoReport) {
  AddImage(*List, 1, 1, 0);
  AddImage(*List, 1, 1, 1);
  Integer reports = 0;
  auto* cells = new TRecordingCells(&Root);
  cells->Reports = &reports;
  cells->SetDIBImageList(List);
  EXPECT_EQ(reports, 2);
  delete cells;
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(List->Links().size(), 0u);
}

}  // namespace
}  // namespace veneer::test
