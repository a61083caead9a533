/*
 * Checks how a list model keeps its paging state when pages are handed to it directly, with no
 * device involved. A test subclass opens applyPage and nextPage. Page 0 replaces the list, a later
 * page is appended, and a page shorter than the page size ends the paging. The text form of the
 * model is compared as a whole, so it also pins the flags and the page number.
 */
#include "nas_sdk/model/base_list_view_model.h"

#include "nas_sdk/struct/sdk_object.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

class Entry : public SdkObject {
public:
    using SdkObject::SdkObject;
    SDK_INT(id, "id")
};

// A list page of the usual shape: it loads pages that a test hands it.
class EntryListModel : public BaseListViewModel<Entry> {
public:
    using BaseListViewModel::BaseListViewModel;
    using BaseListViewModel::applyPage;
    using BaseListViewModel::nextPage;
};

QList<Entry> entries(int first, int count)
{
    QList<Entry> page;
    for (int id = first; id < first + count; ++id) {
        page.append(Entry(Json{{"id", id}}));
    }
    return page;
}

TEST(BaseListViewModelTest, FreshModel)
{
    const EntryListModel model(30);
    EXPECT_EQ(model.toString(), QStringLiteral("hasMore:true,isRefreshing:false,page:0,data:[]"));
    EXPECT_EQ(model.pageSize(), 30);
    EXPECT_EQ(model.getCount(), 0);
}

TEST(BaseListViewModelTest, PagesAppendUntilOneComesShort)
{
    EntryListModel model(3);
    int changes = 0;
    // The handler must stay in a variable, because destroying it ends the subscription and the
    // count would stay at 0.
    const auto subscription = model.bindableData().onValueChanged([&changes] { ++changes; });

    model.applyPage(0, entries(0, 3));
    EXPECT_TRUE(model.hasMore());
    // With a page size of 3, ids 0 to 2 fill page 0, so more is expected. Page 1 brings only ids 3
    // and 4, and two entries end the list.
    model.applyPage(model.nextPage(), entries(3, 2));
    EXPECT_FALSE(model.hasMore());
    EXPECT_EQ(model.page(), 1);
    EXPECT_EQ(model.getCount(), 5);
    EXPECT_EQ(model.data()[4].id(), 4);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(model.toString(), QStringLiteral("hasMore:false,isRefreshing:false,page:1,data:[{\"id\":0}, "
                                               "{\"id\":1}, {\"id\":2}, {\"id\":3}, {\"id\":4}]"));

    model.applyPage(0, entries(10, 3)); // a reload starts over
    EXPECT_EQ(model.page(), 0);
    EXPECT_EQ(model.getCount(), 3);
    EXPECT_EQ(model.data()[0].id(), 10);
    EXPECT_TRUE(model.hasMore());
}

TEST(BaseListViewModelTest, ValueEntriesPrintTheirOwnText)
{
    class Names : public BaseListViewModel<QString> {
    public:
        // Page size 0, filled by setData instead of applyPage, which leaves hasMore true and the
        // page at 0.
        Names() : BaseListViewModel(0) { setData({QStringLiteral("a"), QStringLiteral("b")}); }
    };
    EXPECT_EQ(Names().toString(), QStringLiteral("hasMore:true,isRefreshing:false,page:0,data:[a, b]"));
}

} // namespace
