/*
 * Composes one SQL text that fills the customer, request and line tables, letting SQLite generate
 * the rows from a counter instead of sending them one by one. The three inserts share a numbering
 * that starts at 1, and the links between tables are worked out from it by arithmetic. Row counts
 * go in through arg(), and the customers' key tag is put in last, over the finished text.
 */
#include "bench/support/BenchOwnRows.h"

QString benchOwnRowsScript(const BenchOwnRows &rows)
{
    QString script = QStringLiteral("BEGIN;");
    // The recursive table n yields 1, 2, 3 and so on up to the count: with 3, the row i = 3 fails
    // i < 3 and adds no other. The eight-digit hexadecimal of i keeps each key distinct and of
    // fixed width, so i = 255 starts with 000000ff.
    script += QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                  "INSERT INTO CUSTOMER (IdKey, IdFile, IdCustomerQVO, AddDate, ModDate, "
                  "Deleted, DeletedDate, Civility, CivilityCode, LastName, UseName, FirstName, "
                  "DateOfBirth, CountryCodeOfBirth, CountryOfBirth, DepartmentCodeOfBirth, "
                  "DepartmentOfBirth, CityPostCodeOfBirth, CityCodeOfBirth, CityOfBirth, "
                  "Phone, Email, AddressNo, AddressRepeatIndex, AddressRepeatIndexCode, "
                  "AddressType, AddressTypeCode, Address, AddressComplement, AddressName, "
                  "Country, CityCode, City, PostCode, CountryCode, BankHolder, BankBIC, "
                  "BankIBAN, AtpIdClient, AtpRegistrationDate, Comment) "
                  "SELECT printf('%08x-cccc-11ef-9a3b-0242ac120002', i), 1, i, "
                  "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, 'Madame', "
                  "2, 'Lefèvre ' || i, '', 'Zoé', '1980-01-02 00:00:00.000', '99100', "
                  "'FRANCE', '69', 'Rhône', '69001', '69381', 'Lyon', '0612345678', "
                  "'zoe@example.fr', '12', '', '', 'RUE', 'R', 'des Lilas', '', '', 'FRANCE', "
                  "'75111', 'Paris', '75011', '99100', 'Zoé Lefèvre', 'BNPAFRPPXXX', "
                  "'FR7630006000011234567890189', "
                  "printf('%08x-0000-4000-8000-000000000001', i), "
                  "'2024-03-05 09:07:03.045', '' FROM n;")
                  .arg(rows.customers);
    // The counter's first row is made before the count is tested, so a count of 0 would still
    // insert one request; the insert is therefore left out.
    if (rows.requests > 0) {
        // Here %1 is the number of customers and %2 the number of requests. With 5000 customers,
        // request 4999 goes to customer 5000 and request 5000 wraps round to customer 1. Amounts
        // grow with i: request 4 has 5 before tax, 6 with tax and 3 transferred. Each arg() fills
        // the lowest-numbered marker, so printf's %05d and %08x reach SQLite intact only while
        // there are no more arg() calls than real markers.
        script +=
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, "
                "ModDate, Deleted, DeletedDate, RequestNumber, RequestSend, RequestSendDate, "
                "AtpIdDemandePaiement, AtpIdClient, AtpIdTiersFacturation, "
                "CustomerDateOfBirth, InvoiceNo, InvoiceDate, BeginDate, EndDate, "
                "AdvanceDate, AdvanceAmount, InvoiceAmountHT, InvoiceAmountTTC, "
                "CodeServiceType, CodeActivity, StatusCode, StatusLabel, TransfertAmount, "
                "TransfertDate, RejectCode, RejectComment, Comment) "
                "SELECT printf('%08x-aaaa-11ef-9a3b-0242ac120002', i), 1, 1 + i % %1, i, "
                "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, i, 1, "
                "'2024-03-07 08:00:00.000', 'DP' || i, 'CL' || (i % %1), '', "
                "'1950-06-07 00:00:00.000', 'FA' || printf('%05d', i), "
                "'2024-02-29 00:00:00.000', '2024-02-01 00:00:00.000', "
                "'2024-02-29 00:00:00.000', '2024-02-15 00:00:00.000', 0, i * 1.25, i * 1.5, "
                "'10', '', '70', 'Payée', i * 0.75, '2024-04-02 00:00:00.000', '', '', "
                "'Mme Bérénice \"Noël\" n° ' || i FROM n;")
                .arg(rows.customers)
                .arg(rows.requests);
    }
    if (rows.lines > 0) {
        script +=
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO PAYMENT_REQUEST_DETAIL (IdKey, IdFile, IdRequest, "
                "IdInvoiceDetail, AddDate, ModDate, Deleted, DeletedDate, BeginDate, EndDate, "
                "CodeServiceType, CodeActivity, Quantity, Unit, UnitTTC, TotalTTC, TotalHT, "
                "TotalTVA, Complement1, Complement2) "
                "SELECT printf('%08x-bbbb-11ef-9a3b-0242ac120002', i), 1, 1 + (i - 1) / 3, "
                "i, '2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, "
                "'2024-02-01 00:00:00.000', '2024-02-29 00:00:00.000', '10', '', 2, 'HEURE', "
                "30, 60, 50, 10, '', '' FROM n;")
                .arg(rows.lines);
    }
    script += QStringLiteral("COMMIT;");
    // Only the customer keys hold "-cccc-"; requests use "-aaaa-" and lines "-bbbb-", so they stay
    // as they are. With the tag "dddd", customer 1 gets 00000001-dddd-11ef-9a3b-0242ac120002.
    script.replace(QStringLiteral("-cccc-"), u'-' + rows.customerKeyTag + u'-');
    return script;
}
