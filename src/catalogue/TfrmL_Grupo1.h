#pragma once

#include "ui/PickListDialog.h"

namespace ardeno::catalogue {

// "Localizar Grupo" of the group window: moves the group window's rows to a group as the user types,
// by description (the first one beginning with the text, whatever the letter case) or by code (the
// number typed; letters are refused with "Caracter Inválido").
//
// Opening it opens the group window's dataset and orders it by description; choosing "Código" or
// "Descrição" orders it by that field and empties the search box. OK leaves the group window on the
// located group; "Cancelar" takes it back to the row it was on. Either way the ordering is removed.
class TfrmL_Grupo1 : public ui::PickListDialog
{
    Q_OBJECT
public:
    explicit TfrmL_Grupo1(db::Dataset& groups, QWidget* parent = nullptr);

    void done(int result) override;

private:
    enum Option
    {
        ByCode,
        ByDescription,
    };

    // The field the rows are ordered by and searched on for an option.
    static QString orderOf(int option);

    void searchOptionChosen(int option) override;
    void searchTextChanged(const QString& text) override;

    db::Dataset& m_groups;
};

} // namespace ardeno::catalogue
