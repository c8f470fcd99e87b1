// The sales-order format designed through erp-host scripts as a user does
// it: an off-page field switched on, an extended column and a label added,
// saved under a new name and printed; then the column deleted again.
#include <gtest/gtest.h>

#include <string>

#include "Bitmap.h"
#include "HostRun.h"
#include "Picture.h"
#include "ReferencePicture.h"
#include "TempDir.h"

namespace {

// A dialog line of the run with that text (the dialog pads it).
bool Said(const TRun& Run, const std::string& Text) { return IndexOf(Run, R"("text":")" + Text) != std::string::npos; }

TEST(ErpHostDesign, AFormatDesignedSavedUnderANewNamePrintsItsAddedTextsAndLosesADeletedColumn) {
  const TTempDir folder;
  const std::string preview = folder.Path() + "preview.png";
  const std::string design = folder.Write("design.script", R"(click btnDesign
design-drag frmDesignerFields.lvFields DetailBand1 8 200 txtMA003
design-drag frmVRExtFields.lvExtending DetailBand1 8 230 客户.英文名称
design-drag frmVRExtFields.tbLabel DetailBand1 8 260
design-select ExLbl1
design-prop Caption 设计新增标签
in text Edit 唛头设计
answer OK
answer OK
design-menu nuSaveAs
expect 另存格式档成功，当前的格式档名称变为：唛头设计
answer No
design off
text sp04.edBegin 2024/03/01
text sp04.edFinal 2024/03/31
snapshot )" + preview + R"( frmVRPreview
click btnPreview
close
)");
  const TRun first = RunHost("--json script " + design, DemoRegistry());
  ASSERT_EQ(first.Status, 0) << first.All;
  ASSERT_TRUE(Said(first, "你是否想要保存呢?")) << first.All;  // switched off after the save as
  TPicture shown;
  shown.LoadFromFile(preview);
  ExpectMatchesReference(*shown.Bitmap(), KESR_TEST_DATA_DIR, "design-format-preview.png");

  // Reopened: the placed column is refused until its control is deleted and
  // the format saved; a new session offers it again.
  const std::string again = folder.Write("again.script", R"(set cboFormStyleName Text 唛头设计
click btnDesign
design-refused frmVRExtFields.lvExtending DetailBand1 8 230 客户.英文名称
design-select ExTxtRT0_MA0130
design-delete
answer Yes
answer Yes
answer OK
design-menu nuSave
expect 保存格式档成功，当前的格式档名称变为：唛头设计
answer No
design off
click btnDesign
design-drag frmVRExtFields.lvExtending DetailBand1 8 230 客户.英文名称
answer No
design off
close
)");
  const TRun second = RunHost("--json script " + again, DemoRegistry());
  ASSERT_EQ(second.Status, 0) << second.All;
  EXPECT_TRUE(Said(second, "该格式档[唛头设计]已经存在，你是否想要继续保存呢?")) << second.All;
}

}  // namespace
