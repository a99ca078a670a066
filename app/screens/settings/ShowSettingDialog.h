#pragma once

#include "app/screens/common/ScreenDialog.h"

class FileDialogService;
class QWidget;
class SettingCustomForm;

// The settings dialog ("Paramètres de l'application"). Before it shows, the remembered
// accounting database path is read and `setting::temp` becomes a copy of `setting::data`.
// It is not registered in the dialog registry. It completes with the initial record (close,
// visibility true, text "", id -1) whatever the user did; "Ok" and "Annuler" close it, and so
// does the frame's cross, like "Annuler". Nothing is shown when `context` is null.
// `fileDialogs` (the platform's installed service when null) must outlive the dialog.
ScreenDialog<SettingCustomForm> openSettingDialog(QWidget *context,
                                                  FileDialogService *fileDialogs = nullptr);
QCoro::Task<ModalDialogReturn> ShowSettingDialog(QWidget *context,
                                                 FileDialogService *fileDialogs = nullptr);
