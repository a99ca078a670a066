#pragma once

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"

#include <QCoro/QCoroTask>

#include <functional>

// What the application did with the accounting link while this lives: files taken as the link
// anew and passes of the key adoption, counted as they begin (the application's own callbacks
// wrapped, and put back at the end).
class LinkWorkCount
{
public:
    LinkWorkCount()
        : _linked(QuarvoCompta::linked)
        , _adoption(AccountingLinkKeeper::shared().keysAdoption)
    {
        QuarvoCompta::linked = [this] {
            ++relinks;
            if (_linked)
                _linked();
        };
        AccountingLinkKeeper::shared().keysAdoption = [this]() -> QCoro::Task<bool> {
            ++adoptions;
            const std::function<QCoro::Task<bool>()> adoption = _adoption;
            co_return co_await adoption();
        };
    }
    ~LinkWorkCount()
    {
        QuarvoCompta::linked = _linked;
        AccountingLinkKeeper::shared().keysAdoption = _adoption;
    }
    LinkWorkCount(const LinkWorkCount &) = delete;
    LinkWorkCount &operator=(const LinkWorkCount &) = delete;

    int relinks = 0;
    int adoptions = 0;

private:
    std::function<void()> _linked;
    std::function<QCoro::Task<bool>()> _adoption;
};
