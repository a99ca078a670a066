/*
 * Fixes the rules of the window registry, a list in order of registration whose entries carry an
 * open flag, and of the guard that holds one entry open for a scope. Entries are looked up by
 * exact identifier and the first match wins, so a duplicate is kept but stays untouched by open
 * and close. The changed flag goes up with open() and close(), even for an unknown identifier, and
 * the tests lower it themselves when they need a fresh reading. Apart from the last test, each
 * works on a registry of its own.
 */
#include "common/desktop/windows_manager/WindowsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// The nine identifiers the shell registers at start-up, in order.
const char *const shellIds[] = {"about",
                                "setting",
                                "urssaf_login",
                                "customer_list",
                                "customer_edit",
                                "payment_request_list",
                                "payment_request_edit",
                                "payment_request_detail",
                                "payment_request_search"};

// Flags in order of registration, so one comparison checks both the number of entries and the
// state of each.
std::vector<bool> openFlags(const WindowsManager &registry)
{
    std::vector<bool> flags;
    for (const Windows &entry : registry.entries())
        flags.push_back(entry.isOpen);
    return flags;
}

TEST(WindowsManagerTest, registryOperations)
{
    struct Case
    {
        const char *name;
        std::vector<QString> registered;
        // Runs after all identifiers are registered, so changed can only come from what it does,
        // as add() leaves the flag down.
        std::function<void(WindowsManager &)> act;
        std::vector<bool> expectedOpen;
        bool expectedChanged;
        bool expectedAnyOpen;
    };
    const Case cases[] = {
        {"empty registry: nothing open, nothing changed",
         {},
         [](WindowsManager &) {},
         {},
         false,
         false},
        {"unknown identifier sets changed only",
         {"about", "setting"},
         [](WindowsManager &r) { r.open("customer_list"); },
         {false, false},
         true,
         false},
        {"close of an unknown identifier sets changed only",
         {"about"},
         [](WindowsManager &r) { r.close("About"); },
         {false},
         true,
         false},
        {"identifiers compare case-sensitively",
         {"customer_list"},
         [](WindowsManager &r) { r.open("Customer_List"); },
         {false},
         true,
         false},
        {"duplicates: open acts on the first",
         {"customer_edit", "customer_edit"},
         [](WindowsManager &r) { r.open("customer_edit"); },
         {true, false},
         true,
         true},
        {"duplicates: close acts on the first",
         {"customer_edit", "customer_edit"},
         [](WindowsManager &r) {
             // The flags go from {true, false} to {false, false}: both calls meet the first entry,
             // and the second was never open.
             r.open("customer_edit");
             r.close("customer_edit");
         },
         {false, false},
         true,
         false},
        {"closing the edit dialog leaves the list open",
         {"customer_list", "customer_edit"},
         [](WindowsManager &r) {
             r.open("customer_list");
             r.open("customer_edit");
             r.close("customer_edit");
         },
         {true, false},
         true,
         true},
    };
    for (const Case &c : cases) {
        // A new registry for each case, since changed would otherwise carry over from the one
        // before.
        WindowsManager registry;
        for (const QString &id : c.registered)
            registry.add(id);
        c.act(registry);
        EXPECT_EQ(openFlags(registry), c.expectedOpen) << c.name;
        EXPECT_EQ(registry.changed, c.expectedChanged) << c.name;
        EXPECT_EQ(registry.asOpeningWindows(), c.expectedAnyOpen) << c.name;
        EXPECT_EQ(registry.asNoOpeningWindows(), !c.expectedAnyOpen) << c.name;
    }
}

TEST(WindowsManagerTest, indexOfFindsTheFirstEntry)
{
    WindowsManager registry;
    EXPECT_EQ(registry.indexOf("about"), -1) << "empty registry";
    for (const char *id : shellIds)
        registry.add(id);
    registry.add("customer_edit");
    EXPECT_EQ(registry.indexOf("about"), 0);
    // Counted from 0 in shellIds; the duplicate added after the nine sits at index 9 and is not
    // found by its identifier.
    EXPECT_EQ(registry.indexOf("customer_edit"), 4) << "the first of two";
    EXPECT_EQ(registry.indexOf("payment_request_search"), 8);
    EXPECT_EQ(registry.indexOf("nothing"), -1);
    EXPECT_EQ(registry.indexOf(""), -1);
    EXPECT_EQ(registry.entries().size(), 10);
    EXPECT_FALSE(registry.changed) << "adding is no change";
}

TEST(WindowsManagerTest, guardClosesItsEntryOnEveryWayOut)
{
    WindowsManager registry;
    registry.add("customer_list");
    registry.add("customer_edit");

    {
        // The guard works on the registry given to it, which has to outlive it because the entry
        // is closed at the end of the scope.
        OpenWindowGuard list("customer_list", registry);
        EXPECT_TRUE(registry.entries()[0].isOpen);
        try {
            OpenWindowGuard edit("customer_edit", registry);
            EXPECT_TRUE(registry.entries()[1].isOpen);
            // Unwinding destroys the inner guard before the handler is entered, so its entry is
            // closed by the time the checks below run.
            throw std::runtime_error("load failed");
        } catch (const std::runtime_error &) {
        }
        EXPECT_FALSE(registry.entries()[1].isOpen) << "closed by the exception";
        EXPECT_TRUE(registry.asOpeningWindows()) << "the list is still shown";
        // Lowered while the list is still open, so a raised flag after the block can only come
        // from the outer guard's end.
        registry.changed = false;
    }
    EXPECT_FALSE(registry.asOpeningWindows());
    EXPECT_TRUE(registry.changed) << "the list's close is a change";

    registry.changed = false;
    {
        // Unlike open() with an unknown identifier, which raises changed, this guard must skip
        // both the open and the close.
        OpenWindowGuard none(QString(), registry);
    }
    EXPECT_FALSE(registry.changed) << "a dialog without identifier touches nothing";
}

TEST(WindowsManagerTest, sharedRegistryIsOneInstance)
{
    // Compares addresses: two equal copies would not do, as code that opens an entry and code that
    // asks about it must meet in the same object.
    EXPECT_EQ(&WindowsManager::instance(), &WindowsManager::instance());
}

} // namespace
