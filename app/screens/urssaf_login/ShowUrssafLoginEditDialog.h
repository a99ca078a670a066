#pragma once

#include "app/screens/common/ScreenDialog.h"
#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"

class QWidget;

// The URSSAF credentials dialog ("Connexion à l'API tiers de prestation"), registered as
// "urssaf_login" in the dialog registry while it is shown (also when the shell closes it).
// "Ok", when the access holds no valid token and both fields were edited into non-empty
// values, puts them into `ApiAccess`, stores them in the secure store and waits for a
// connection; a store that cannot keep them shows an error and leaves the credentials empty.
// Every button then closes the dialog. It completes with the initial record (close, visibility
// true, text "", id -1): callers read the outcome from `ApiAccess`. Nothing is shown when
// `context` is null. `networkCheck` is the test of "Tester la connexion" (by default the
// platform's connectivity, with the no-internet message).
ScreenDialog<UrssafLoginEditCustomForm> openUrssafLoginEditDialog(QWidget *context,
                                                                  NetworkCheck networkCheck = {});
QCoro::Task<ModalDialogReturn> ShowUrssafLoginEditDialog(QWidget *context,
                                                         NetworkCheck networkCheck = {});
