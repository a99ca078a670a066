#pragma once

class AccountingDbBuilder;

// The files of a send from the running application.
//
// The accounting file: the company with its NOVA number, one customer registered with URSSAF
// ("urssaf-martin"), one home-service invoice of 120.00 dated 2026-05-12.
void sendRoadAccounting(AccountingDbBuilder &db);
// The own database: the request prepared from that invoice, as the edit dialog saves it, with
// its local customer; the link is used for the lines and let go afterwards.
void sendRoadRequest();
