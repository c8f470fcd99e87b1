/*
 * Checks the format form as created from its layout: the report page's paper, margins, units and
 * events, the hidden helpers bound to the form's client data set, and the form's own defaults
 * before any component is added.
 */
#include <gtest/gtest.h>

#include "ClientDataSet.h"
#include "DataSet.h"
#include "Forms.h"
#include "QRControls.h"
#include "QuickRep.h"
#include "StdCtrls.h"
#include "VRBaseFmtF.h"
#include "VRSQLBuilder.h"

namespace {

TEST(FormatFormTest, TheBuiltInLayoutIsTheReportPageOfTheFormat) {
  auto* form = CreateForm<TfrmVRBaseFmt>(nullptr);
  EXPECT_FALSE(form->Visible());

  const TQuickRep& report = *form->QuickRep1;
  EXPECT_EQ(report.Hint(), "页面");
  EXPECT_EQ(report.DataSet(), static_cast<TDataSet*>(form->ClientDataSet1));
  EXPECT_EQ(report.Page()->PaperSize, qrpLetter);
  EXPECT_EQ(report.Page()->Orientation, poPortrait);
  EXPECT_EQ(report.Page()->Columns, 1);
  for (double margin : {report.Page()->TopMargin, report.Page()->BottomMargin, report.Page()->LeftMargin,
                        report.Page()->RightMargin})
    EXPECT_DOUBLE_EQ(margin, 10);
  EXPECT_EQ(report.Units(), quMM);
  EXPECT_EQ(report.Zoom(), 80);
  EXPECT_EQ(report.Options(), (TQuickRepOptions{qoFirstPageHeader, qoLastPageFooter}));
  EXPECT_TRUE(report.PrintIfEmpty());
  EXPECT_EQ(report.PageStyle(), qpsNone);
  EXPECT_TRUE(report.BeforePrint.Assigned());
  EXPECT_TRUE(report.OnStartPage.Assigned());
  EXPECT_TRUE(report.OnPreview.Assigned());
  // qrLostFocus is expected disabled and placed at a negative left, off the visible page.
  EXPECT_FALSE(form->qrLostFocus->Enabled());
  EXPECT_LT(form->qrLostFocus->Left(), 0);

  EXPECT_EQ(form->SQLReBuilder->OwnerFmtClass(), "TfrmVRBaseFmt");
  EXPECT_EQ(form->SQLReBuilder->GetMaxComponentNum(), 0);
  EXPECT_EQ(form->dsBarCode->DataSet(), static_cast<TDataSet*>(form->ClientDataSet1));
  EXPECT_FALSE(form->memoChCapital->Visible());
  EXPECT_EQ(form->memoChCapital->Lines()->Count(), 22);
  // The memo holds 22 lines, and the last of them, index 21, is checked by its text.
  EXPECT_EQ(form->memoChCapital->Lines()->Strings(21), "人民币合计");

  EXPECT_TRUE(form->KeepLeftMargin);
  EXPECT_TRUE(form->KeepTopMargin);
  EXPECT_EQ(form->Resolution, 96);
  EXPECT_EQ(form->AddedComponents->Count(), 0);
  // CreateForm was given no owner, so the test has to free the form itself.
  form->Free();
}

}  // namespace
