// libFuzzer entry for the readers of URSSAF's answers: any bytes, decoded as one of the
// charsets an answer may declare, must give neutral records without crashing.
#include "app/data/api/ApiResponses.h"
#include "app/data/api/ApiTransport.h"
#include "app/data/search/SearchDataSet.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(silence);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const QByteArray contentTypes[] = {"application/json",
                                              "application/json; charset=ISO-8859-1",
                                              "application/json; charset=US-ASCII"};
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const std::optional<QString> text = ApiTransport::decodeBody(contentTypes[data[0] % 3], body);
    if (!text)
        return 0;

    ErrorResponse error;
    error.fromJsonString(*text);
    SendRequestResponse sent;
    sent.fromJsonString(*text);
    AddCustomerResponse added;
    added.fromJsonString(*text);
    (void)error.toJsonString();
    (void)sent.toJsonString();
    (void)sent.check();
    (void)added.toJsonString();
    SearchDataSet results;
    results.fillFromJsonString(*text);
    results.reorder();
    for (const SearchModel &row : results.rows())
        (void)row.toString();
    return 0;
}
