#pragma once

#include "common/versioning/ProductVersioningDataSet.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>

class QHBoxLayout;
class ZuIcon;
class ZuText;
namespace kit {
class KitTimer;
}

// The update indicator of the about box: while shown it checks every 10 s (and once at
// once) whether the maker publishes a newer version, until one check succeeds, and shows one
// of four states: no connection, searching (a turning icon), a newer version to download (a
// blinking red icon and a link that open the download page) or up to date.
class ProductVersioningButton : public QWidget
{
    Q_OBJECT
public:
    enum class State { hidden, noConnection, searching, download, upToDate };

    static constexpr int checkIntervalMs = 10000;
    static constexpr QRgb color = 0xFFFFFFFF;
    static constexpr qreal iconSize = 14;
    static constexpr qreal textSize = 12;

    // `mayCheck`: checks may run (the home page was built); `shown`: the indicator is shown
    // at all.
    ProductVersioningButton(bool mayCheck, bool shown, QWidget *parent = nullptr);
    ~ProductVersioningButton() override;

    State state() const { return _state; }
    // The text of the state (also the icon's tooltip).
    QString shownText() const { return _text; }
    // The state is the download state: icon and text open the download page.
    bool linkFlag() const { return _linkFlag; }
    bool isConnected() const { return _connected; }
    bool isChecked() const { return _checked; }
    bool isChecking() const { return _checking; }
    ZuIcon *icon() const;
    ZuText *caption() const;

    // One check, unless this is a store install, checks may not run, no update service is
    // configured, an earlier check of this indicator succeeded or one is still running.
    QCoro::Task<void> checkVersioning();
    // Opens the download page of the version found (only an absolute https address).
    void UpdateLink();

private:
    void rebuild();

    bool _mayCheck;
    bool _shown;
    bool _connected = false;
    bool _checked = false;
    bool _linkFlag = false;
    bool _checking = false;
    State _state = State::hidden;
    QString _text;
    // Shared with the running check, which may outlive the indicator (a closed about box).
    std::shared_ptr<ProductVersioningDataSet> _dataSet =
        std::make_shared<ProductVersioningDataSet>();
    kit::KitTimer *_timer = nullptr;
    QHBoxLayout *_row = nullptr;
    QPointer<QWidget> _iconHolder;
    QPointer<ZuIcon> _icon;
    QPointer<ZuText> _caption;
};
