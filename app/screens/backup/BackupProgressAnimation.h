#pragma once

#include "common/core/backup/BackupNames.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class BackupDocument;
class DataBackupControler;
class ModalRoute;
class ZuArcProgress;
class ZuText;

// What the progress view runs and where its outcome goes.
struct BackupProgressAnimationOptions
{
    backuppagetypes mode = backuppagetypes::backup;
    // The folder first shown by the save dialog and the file name it proposes (backup).
    QString path;
    QString filename;
    // What to restore (the file check's decoded document, else the text) and whether the
    // settings store is wiped first (restore).
    std::shared_ptr<BackupDocument> document;
    QString json;
    bool clearDataBase = false;
    std::shared_ptr<DataBackupControler> controler;
    // Receives the outcome: ok with the written path as `datas`, or close.
    std::function<void(const ModalDialogReturn &)> onResult;
};

// The body of the backup dialog: a gauge of the rows handled and a line saying what runs. When
// it is first shown it starts the backup or the restore (without waiting for it); each row
// handled redraws it; while the operation waits for the accounting program's file, the line
// says so in place of the request to wait; the end of the operation closes the dialog through
// `onResult`. When its
// dialog closes it marks the operation cancelled (a backup then stops and writes nothing; a
// restore is given up or rolled back) and from then on reports nothing. A restore's cancel
// (cancel()) keeps the dialog open until the restore has ended.
class BackupProgressAnimation : public QWidget
{
    Q_OBJECT
public:
    using Options = BackupProgressAnimationOptions;

    explicit BackupProgressAnimation(Options options, QWidget *parent = nullptr);
    ~BackupProgressAnimation() override;

    // The two captions of the mode: the gauge's (in capitals) and the running one.
    QString gaugeCaption() const;
    QString runningCaption() const { return _running; }
    // The text under the gauge: the running caption and a line break once rows are expected,
    // then the request to wait, or what the operation waits for.
    QString waitText() const;
    // What the operation waits for; "" when it waits for nothing.
    QString waitingLine() const { return _waiting; }
    // The figures the gauge shows: rows handled and rows expected.
    int count() const { return _count; }
    int total() const { return _total; }
    ZuArcProgress *gauge() const { return _gauge; }
    ZuText *text() const { return _text; }
    bool isStarted() const { return _started; }
    DataBackupControler *controler() const { return _options.controler.get(); }
    // The dialog has closed: nothing more is reported.
    bool isRemoved() const { return _removed; }
    // The user cancels a restore: it is given up, or rolled back at its next slice, and the
    // dialog closes when it has ended (at once when it has not started).
    void cancel();
    bool isCancelling() const { return _cancelling; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void onProgress(int count, int total);
    void onCompleted(bool success, const QString &path);
    void onWaiting(const QString &line);
    void removed();
    void rebuild();

    Options _options;
    QString _caption;
    QString _running;
    QString _waiting;
    int _count = 0;
    int _total = 0;
    bool _started = false;
    bool _removed = false;
    bool _completed = false;
    bool _launched = false;
    bool _cancelling = false;
    ZuArcProgress *_gauge = nullptr;
    ZuText *_text = nullptr;
};
