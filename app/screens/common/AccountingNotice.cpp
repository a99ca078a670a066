/*
 * Hands each kind of failure to FailureWording, so that the screens share one source of wording.
 */
#include "app/screens/common/AccountingNotice.h"

#include "common/core/failures/FailureWording.h"

namespace AccountingNotice {

QString shortText(FailureKind failure)
{
    return FailureWording::accountingReadShort(failure);
}

QString text(FailureKind failure)
{
    return FailureWording::accountingRead(failure);
}

} // namespace AccountingNotice
