/*
 * Runs one backup or restore through the shared controller and shows its progress. The constructor
 * hooks the controller's callbacks, the first show queues start(), and the reports that follow
 * change the counts and the waiting line, which rebuild() turns into gauge and text. Three flags
 * settle how it ends: `_launched` once the controller has been called, `_completed` once the
 * outcome is settled, `_removed` once the dialog is gone. cancel() and removed() read them to
 * decide whether the controller must still be cancelled and its hold let go.
 */
#include "app/screens/backup/BackupProgressAnimation.h"

#include "common/core/backup/DataBackupControler.h"
#include "common/core/i18n/GlobalTranslations.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/painted/ZuArcProgress.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

BackupProgressAnimation::BackupProgressAnimation(Options options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    const bool restore = _options.mode == backuppagetypes::restore;
    _caption =
        lingua.commontext(restore ? QStringLiteral("desktop.dialog.database.loadingdatas")
                                  : QStringLiteral("desktop.dialog.database.preparingdatas"));
    _running = lingua.commontext(
        restore ? QStringLiteral("desktop.dialog.database.Synchronizationingdatas")
                : QStringLiteral("desktop.dialog.database.backuping"));

    // The callbacks hold the view weakly: the controller may outlive it.
    const QPointer<BackupProgressAnimation> self(this);
    if (_options.controler) {
        _options.controler->progressCallback = [self](int count, int total) {
            if (self)
                self->onProgress(count, total);
        };
        _options.controler->completedCallback = [self](bool success, const QString &path) {
            if (self)
                self->onCompleted(success, path);
        };
        _options.controler->waitingCallback = [self](const QString &line) {
            if (self)
                self->onWaiting(line);
        };
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 20);
    column->setSpacing(30);
    _gauge = new ZuArcProgress(gaugeCaption(), 0, 0);
    column->addWidget(_gauge, 0, Qt::AlignHCenter);
    ZuText::Options textOptions;
    textOptions.textColor = 0x8A000000;
    textOptions.textFontSize = 16;
    textOptions.textFontWeight = 400;
    textOptions.textAlign = ZuTextAlign::center;
    textOptions.multiLines = true;
    textOptions.circleVisible = false;
    textOptions.circleRippleVisible = false;
    _text = new ZuText(waitText(), textOptions);
    // The text takes its second line once rows are expected: its room is kept from the
    // start, so the dialog keeps its size.
    const ZuText twoLines(_running + u'\n' + _text->text(), textOptions);
    _text->setMinimumHeight(twoLines.sizeHint().height());
    column->addWidget(_text, 0, Qt::AlignHCenter);
}

// Covers a view deleted without its route having been popped; after a pop, removed() returns at
// once.
BackupProgressAnimation::~BackupProgressAnimation()
{
    removed();
}

QString BackupProgressAnimation::gaugeCaption() const
{
    return _caption.toUpper();
}

QString BackupProgressAnimation::waitText() const
{
    QString text;
    // With 10 rows expected the text is the running caption, a line break, then the wait line;
    // with a total of 0 it is the wait line alone.
    if (_total >= 1)
        text = _running + u'\n';
    if (!_waiting.isEmpty())
        return text + _waiting;
    return text + lingua.commontext(QStringLiteral("desktop.dialog.database.wait"));
}

void BackupProgressAnimation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once; the operation must be queued only the first time.
    if (_started)
        return;
    _started = true;
    if (ModalRoute *route = ModalRoute::of(this))
        connect(route, &ModalRoute::popped, this, &BackupProgressAnimation::removed);
    // Started from the event loop, once the dialog has been laid out and painted.
    QTimer::singleShot(0, this, &BackupProgressAnimation::start);
}

void BackupProgressAnimation::start()
{
    const std::shared_ptr<DataBackupControler> controler = _options.controler;
    // The dialog may have been closed or cancelled between the queued call and now; nothing is
    // launched then.
    if (!controler || _removed || _cancelling)
        return;
    // Set before the call, so that a cancel arriving during it counts the operation as launched.
    _launched = true;
    // The exchange leaves `_options.document` null: the view no longer keeps the decoded document
    // while the restore runs.
    if (_options.mode == backuppagetypes::restore && _options.document)
        controler->restore(_options.clearDataBase, std::exchange(_options.document, nullptr));
    else if (_options.mode == backuppagetypes::restore)
        controler->restore(_options.clearDataBase, _options.json);
    else
        controler->backup(_options.filename, _options.path);
}

void BackupProgressAnimation::onProgress(int count, int total)
{
    if (_removed)
        return;
    _count = count;
    _total = total;
    rebuild();
}

void BackupProgressAnimation::onWaiting(const QString &line)
{
    // Once a cancel is under way its own message stays: later waiting lines are dropped, while
    // onProgress() still moves the gauge.
    if (_removed || _cancelling || _waiting == line)
        return;
    _waiting = line;
    rebuild();
}

void BackupProgressAnimation::onCompleted(bool success, const QString &path)
{
    // A cancelled restore still closes its dialog once it has ended.
    const bool restore = _options.mode == backuppagetypes::restore;
    if (_removed || !_options.controler || (_options.controler->isCancelled() && !restore))
        return;
    // The operation has ended: the dialog closing now is no cancel.
    _completed = true;
    // A failure passes this default result on, without a path.
    ModalDialogReturn result;
    if (success) {
        result.result = ModalDialogActionResults::ok;
        result.datas = path;
    }
    // The handler is copied first, so it stays valid even if closing the dialog destroys the view
    // while it runs.
    if (const auto onResult = _options.onResult)
        onResult(result);
}

void BackupProgressAnimation::cancel()
{
    if (_removed || _completed || _cancelling || !_options.controler)
        return;
    _cancelling = true;
    _options.controler->cancel();
    // start() returns early once `_cancelling` is set, so no completion will come: the dialog has
    // to be closed from here.
    if (!_launched) {
        // Never started: what the controller holds for the restore is let go now.
        _options.controler->heldWhileRestoring.reset();
        // Set before the handler closes the dialog, so that removed() does not cancel a second
        // time.
        _completed = true;
        if (const auto onResult = _options.onResult)
            onResult({});
        return;
    }
    _waiting = QStringLiteral("Annulation en cours\u00A0: vos données sont remises dans l'état où "
                              "elles étaient avant la restauration.");
    rebuild();
}

void BackupProgressAnimation::removed()
{
    // Reached from both the route's pop and the destructor; only the first call acts.
    if (_removed)
        return;
    _removed = true;
    if (_options.controler && !_completed) {
        _options.controler->cancel();
        // backupUtils::restore awaits the end of this hold; an unlaunched restore would never
        // release it, and that wait would not finish.
        if (!_launched)
            _options.controler->heldWhileRestoring.reset();
    }
}

void BackupProgressAnimation::rebuild()
{
    _gauge->setOptions(gaugeCaption(), _total, _count);
    const QString text = waitText();
    // Rows that only move the count leave the text as it is, so it is not set again for each of
    // them.
    if (_text->text() != text)
        _text->setText(text);
}
