/*
 * Chooses the days on which a doubtful send is looked up, then runs the search for them and
 * reduces its result to one outcome for one request.
 */
#include "app/data/search/UnconfirmedSends.h"

#include "app/data/search/SearchDataSet.h"

QList<QDate> UnconfirmedSends::lookupDays(const PaymentRequestModel &request,
                                          const QList<QDateTime> &also)
{
    QList<QDate> days;
    // The optional parameter lets one lambda take both the request's optional dates and the plain
    // ones of `also`. Two sends on the same day at different hours give one day.
    const auto add = [&days](const std::optional<QDateTime> &date) {
        if (date && date->isValid() && !days.contains(date->date()))
            days.append(date->date());
    };
    add(request.InvoiceDate);
    add(request.AtpUnconfirmedSendDate);
    for (const QDateTime &date : also)
        add(date);
    return days;
}

// Both parameters are taken by value: they live in the coroutine frame, so the caller's objects
// may go while the search is suspended.
QCoro::Task<UnconfirmedSends::LookUp> UnconfirmedSends::lookUp(PaymentRequestModel request,
                                                               QList<QDate> days)
{
    LookUp result;
    SearchDataSet search;
    co_await search.lookUp(days);
    for (const SearchDataSet::Linked &linked : std::as_const(search.linked)) {
        if (linked.request.Id != request.Id)
            continue;
        result.outcome = LookUp::Outcome::found;
        result.request = linked.request;
        result.mark = linked.mark;
        co_return result;
    }
    // Tested after the links, so a failed day does not hide a request found on another.
    if (!search.failures.isEmpty()) {
        result.outcome = LookUp::Outcome::failed;
        result.failure = search.failures.first();
    }
    co_return result;
}
