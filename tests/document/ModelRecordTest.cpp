#include "document/ModelRecord.h"
#include "model/MouseThrowState.h"
#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

#include <memory>

namespace model_record_test
{
namespace
{
// A document's list of records, registered for the life of the helper.
struct RegisteredRecords
{
    RegisteredRecords()
    {
        records.mCurrent = records.NewRecord();
        SetDocumentModelRecords(&records);
    }
    ~RegisteredRecords() { SetDocumentModelRecords(nullptr); }

    ModelRecordList records;
};

TEST(ModelRecordTest, RecordsJoinAtTheEndAndNameTheCurrentModel)
{
    EXPECT_EQ(GetCurrentPoly(), nullptr);
    EXPECT_EQ(GetCurrentTemplate(), nullptr);
    EXPECT_EQ(GetCurrentModel3D(), nullptr);
    ModelRecordList records;
    ModelRecord* first = records.NewRecord();
    EXPECT_EQ(records.mFirst, first);
    EXPECT_EQ(records.mLast, first);
    ModelRecord* second = records.NewRecord();
    EXPECT_EQ(records.mFirst, first);
    EXPECT_EQ(records.mLast, second);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->prev, first);
    EXPECT_EQ(second->mScene.morphRatio, 0.5);
    EXPECT_EQ(second->mScene.netShrink4D, 1.0);
    EXPECT_EQ(second->mViews[5].mViewType, -1);
    EXPECT_EQ(second->mViews[5].mState, nullptr);
    EXPECT_EQ(second->mViews[5].mExplosion, 1.0);
    EXPECT_EQ(second->mScene.sliceMatrix.At(3, 3), 1.0);

    EXPECT_EQ(GetCurrentPoly(), nullptr);  // not registered yet
    SetDocumentModelRecords(&records);
    EXPECT_EQ(GetCurrentPoly(), nullptr);  // no current record
    records.mCurrent = first;
    EXPECT_EQ(GetCurrentPoly(), &first->mPoly);
    EXPECT_EQ(GetCurrentTemplate(), &first->mTemplate);
    EXPECT_FALSE(IsNewestModelPoly(&first->mPoly));
    EXPECT_TRUE(IsNewestModelPoly(&second->mPoly));

    // A 4D polytope asks the current model which side it shows.
    first->mPoly.mShowDual = true;
    auto tope = std::make_unique<Polytope4D>();
    tope->mCurrentVert = tope->NewVert(nullptr);
    EXPECT_EQ(tope->GetCurrentVert(false), nullptr);  // the dual's, and it has no dual
    EXPECT_EQ(tope->GetCurrentVert(true), tope->mCurrentVert);
    first->mPoly.mShowDual = false;
    EXPECT_EQ(tope->GetCurrentVert(false), tope->mCurrentVert);

    records.DeleteRecord(first);
    EXPECT_EQ(records.mCurrent, nullptr);
    EXPECT_EQ(records.mFirst, second);
    EXPECT_EQ(GetCurrentPoly(), nullptr);
    first = records.NewRecord();
    first->mFirstThrow = new SavedMouseThrow;
    first->mFirstThrow->mNext = new SavedMouseThrow;
    records.mCurrent = first;
    EXPECT_EQ(GetCurrentModel3D(), nullptr);  // no mesh built for it
}

TEST(ModelRecordTest, TheDocumentsListUnregistersWhenItGoes)
{
    {
        RegisteredRecords doc;
        doc.records.NewRecord();
        EXPECT_EQ(GetDocumentModelRecords(), &doc.records);
    }
    EXPECT_EQ(GetDocumentModelRecords(), nullptr);
    auto records = std::make_unique<ModelRecordList>();
    records->mCurrent = records->NewRecord();
    SetDocumentModelRecords(records.get());
    records.reset();
    EXPECT_EQ(GetDocumentModelRecords(), nullptr);
    EXPECT_EQ(GetCurrentPoly(), nullptr);
}
}  // namespace
}  // namespace model_record_test
