#pragma once

#include "common/widgets/menu/ZuMenuItem.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class ZuComboText;

// Named options of `ZuInputComboText`.
struct ZuInputComboTextOptions
{
    bool enabled = true;
    bool error = false;
    QString errorText;
    std::function<void()> onDoubleTap;
    bool sort = true; // the choices sorted by their lower-cased texts, accents not folded
};

// The combo box of the forms: shows one text of a fixed list and replaces it by a choice in
// the popup list that opens under the field (no typing). It turns its texts into menu items
// (id: the position in `items`; key and text: the text), sorted when `sort` is set, keeps the
// current text and forwards the callbacks of its inner drop-down `ZuComboText`. A choice of
// another text writes it into `text` and calls `onChanged` once; the text already shown calls
// nothing.
class ZuInputComboText : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuInputComboTextOptions;
    using OnChanged = std::function<void(const QString &)>;
    using OnFocusedChange = std::function<void(bool)>;

    ZuInputComboText(bool hasFocus, QString text, QStringList items, QString labelText,
                     OnChanged onChanged, OnFocusedChange onFocusedChange, Options options = {},
                     QWidget *parent = nullptr);
    ~ZuInputComboText() override;

    // The owner's rebuild.
    void setOptions(bool hasFocus, QString text, QStringList items, QString labelText,
                    OnChanged onChanged, OnFocusedChange onFocusedChange, Options options = {});

    const QString &text() const { return _text; }
    const Options &options() const { return _options; }
    ZuComboText *combo() const { return _combo; }
    const QList<ZuMenuItem> &menuItems() const { return _menuItems; }

    // The menu items of `items`, in order or sorted.
    static QList<ZuMenuItem> buildItems(const QStringList &items, bool sort);

private:
    void rebuild();
    void onComboText(const QString &text);

    bool _hasFocus = false;
    QString _text;
    QStringList _items;
    QString _labelText;
    OnChanged _onChanged;
    OnFocusedChange _onFocusedChange;
    Options _options;
    QList<ZuMenuItem> _menuItems;
    ZuComboText *_combo = nullptr;
};
