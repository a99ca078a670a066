#include "tests/records/family/TestItemModel.h"

const sqlColumns<TestItemModel> &TestItemModel::columns()
{
    static const sqlColumns<TestItemModel> table{
        {"Id", &TestItemModel::Id},
        {"IdKey", &TestItemModel::IdKey},
        {"AddDate", &TestItemModel::AddDate},
        {"ModDate", &TestItemModel::ModDate},
        {"Deleted", &TestItemModel::Deleted},
        {"DeletedDate", &TestItemModel::DeletedDate, {.noneWhenMissing = true}},
        {"Title", &TestItemModel::Title},
        {"Price", &TestItemModel::Price},
        {"Active", &TestItemModel::Active},
        {"DueDate", &TestItemModel::DueDate, {.noneWhenMissing = true}},
        {"IdGroup", &TestItemModel::IdGroup},
        {"GroupName", &TestItemModel::GroupName, {.computed = true}},
    };
    return table;
}
