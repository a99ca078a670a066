#pragma once

// The two kinds of table-driven fields of the customer form (private to its sources).

#include "app/screens/customer/edit/CustomerEditCustomForm.h"

#include <QStringList>

#include <functional>

// A text input and the customer field it edits.
struct CustomerEditCustomForm::TextField
{
    QString name;
    QString label;
    QString CustomerModel::*member;
    bool updateOnUnFocused = false;
    // A name: its words one blank apart, as URSSAF takes a name.
    bool personName = false;
};

// A combo: the texts offered, the text shown, and what a choice writes.
struct CustomerEditCustomForm::ComboField
{
    QString name;
    QString label;
    QStringList items;
    bool sort = true;
    QString shown;
    std::function<void(CustomerModel &, const QString &)> write;
};
