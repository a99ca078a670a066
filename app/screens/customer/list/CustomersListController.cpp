/*
 * Describes the header and the rows of the accounting customer grid, and routes the presses on a
 * row back to the owner. For each index, rowChild() builds four cells and picks the content of the
 * last one from the row itself and from two questions put to the owner's callbacks. A press goes
 * the other way: its handler keeps only the customer's Id, reports the selection, finds the row
 * anew and then calls the owner's action. No edit or registration is carried out here, and a
 * callback left unset is skipped.
 */
#include "app/screens/customer/list/CustomersListController.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "common/core/values/Date.h"
#include "common/widgets/kit/Glyphs.h"

namespace {

CellContent registeredCell(const QuarvoComptaCustomerModel &row, std::function<void()> onEye)
{
    // The date is optional even on a registered row; the present moment stands in when there is
    // none.
    const QDateTime date = row.UrssafApiRegistrationDate.value_or(QDateTime::currentDateTime());
    return CellContent{{CellIcon{.icon = Glyphs::checkCircle,
                                 .color = CustomersListController::registeredColor,
                                 .size = 16,
                                 .spoken = QStringLiteral("inscrit")},
                        CellText{.text = Date::getLocalString(date),
                                 .style = {.color = 0xFF323232, .fontSize = 11, .fontWeight = 700}},
                        CellIcon{.icon = Glyphs::eye,
                                 .color = 0xFF969696,
                                 .size = 18,
                                 .hoverColor = 0xFF2196F3,
                                 .tooltip = QStringLiteral("Voir le client"),
                                 .onPressed = std::move(onEye)}}};
}

CellContent registerCell(std::function<void()> onRegister)
{
    return CellContent{{CellButton{.text = QStringLiteral("Inscrire"),
                                   .icon = Glyphs::howToReg,
                                   .color = CustomersListController::registerColor,
                                   .height = 24,
                                   .textFontSize = 12,
                                   .iconSize = 14,
                                   .onPressed = std::move(onRegister)}}};
}

// A registration URSSAF did not confirm: said so, with the button that registers again (the
// road asks first, the customer being perhaps registered already).
CellContent unconfirmedCell(std::function<void()> onRegister)
{
    return CellContent{{CellText{.text = CustomersListController::unconfirmedText(),
                                 .style = {.color = CustomersListController::unconfirmedColor,
                                           .fontSize = 11,
                                           .fontWeight = 600}},
                        CellIcon{.icon = Glyphs::howToReg,
                                 .color = CustomersListController::unconfirmedColor,
                                 .size = 18,
                                 .hoverColor = CustomersListController::registerColor,
                                 .tooltip = QStringLiteral("Inscrire à nouveau"),
                                 .onPressed = std::move(onRegister)}}};
}

CellContent runningCell()
{
    // Neither part has a press handler, so the cell offers no second registration while one runs.
    return CellContent{
        {CellIcon{.icon = Glyphs::sync, .color = CustomersListController::runningColor, .size = 16},
         CellText{.text = CustomersListController::runningText(),
                  .style = {.color = CustomersListController::runningColor,
                            .fontSize = 11,
                            .fontWeight = 600}}}};
}

} // namespace

CustomersListController::CustomersListController()
{
    setColumnsDatas();
}

void CustomersListController::setColumnsDatas()
{
    // Cleared first, so that calling this again does not add the four columns twice.
    clearColumn();
    // The header and rowChild() must use the same shares, or titles and cells fall out of line. At
    // a width of 800, two shares of fourteen give the code about 114 and three give the
    // registration about 171, padding included.
    addColumn(codeFlex, QStringLiteral("code"), QStringLiteral("Code"));
    addColumn(nameFlex, QStringLiteral("name"), QStringLiteral("Nom / Prénom"), {.order = true});
    addColumn(cityFlex, QStringLiteral("city"), QStringLiteral("Code postal / Ville"));
    addColumn(registrationFlex, QStringLiteral("registration"), QStringLiteral("Inscription"),
              {.enable = false});
}

ListRow CustomersListController::rowChild(int index)
{
    // An index without data, or whose data are not an accounting customer, gives an empty row
    // description.
    const std::optional<DataRow> data = dataOfIndex(index);
    const QuarvoComptaCustomerModel *row = data ? data->as<QuarvoComptaCustomerModel>() : nullptr;
    if (!row)
        return {};
    // Copied by value, since the handlers run after this call has ended and `row` is gone.
    const qint64 id = row->Id;
    // The press handlers find the row again by its Id: a rebuild may have replaced the rows.
    const auto act = [this, id](RowAction CustomersListController::*action) {
        // The handler holds a pointer to the member, not a copy of the callback, so onEdit or
        // onRegistration is read at the press: one assigned after the row was built still works.
        return [this, id, action] {
            if (onSelect)
                onSelect(id);
            // Looked up after onSelect, not before, because the owner may rebuild its grid in
            // there.
            const int at = indexOfId(id);
            const std::optional<DataRow> pressed = dataOfIndex(at);
            const auto *customer = pressed ? pressed->as<QuarvoComptaCustomerModel>() : nullptr;
            if (customer && this->*action)
                (this->*action)(*customer);
        };
    };

    CellContent registration;
    // What the cell says to a screen reader where it shows only its button.
    QString spokenRegistration;
    // The order of the tests is the priority. A running call hides the other states, so a customer
    // being registered again shows the progress and not the old date; a registered row hides an
    // earlier doubt; the plain button is left for a customer with none of the three.
    if (isRegistering && isRegistering(id))
        registration = runningCell();
    else if (row->UrssafApiRegistration)
        registration = registeredCell(*row, act(&CustomersListController::onEdit));
    else if (isUnconfirmed && isUnconfirmed(id))
        registration = unconfirmedCell(act(&CustomersListController::onRegistration));
    else {
        registration = registerCell(act(&CustomersListController::onRegistration));
        spokenRegistration = QStringLiteral("non inscrit");
    }

    const QMargins inside(5, 0, 5, 0);
    return {
        {{.flex = codeFlex, .padding = inside, .rightBorder = true, .text = row->Code},
         {.flex = nameFlex, .padding = inside, .rightBorder = true, .text = row->PersonNameDesc},
         {.flex = cityFlex, .padding = inside, .rightBorder = true, .text = row->PersonCityDesc},
         {.flex = registrationFlex,
          .alignment = Qt::AlignCenter,
          .child = std::move(registration),
          .spokenLabel = spokenRegistration}}};
}
