#pragma once

#include "db/Query.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmAlteracaoGrife;
}

namespace ardeno::catalogue {

// "Alteração de Grifes": finds a brand by code or description and gives it a new description. The
// products keep the brand description they carry.
//
// A search lists the brands whose code or description begins with the text typed (the list re-reads
// itself every second while browsing), shows "Salvar" and "  Cancelar  " and puts the first brand's
// description into the new-description field. "Salvar" writes that field into the first brand found (a
// new brand when none was found) and closes the list until the next search.
class TFrmAlteracaoGrife : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAlteracaoGrife(db::Connection& connection, QWidget* parent = nullptr);
    ~TFrmAlteracaoGrife() override;

    db::Query& brands() { return MyGrife; }

private:
    enum class SearchBy
    {
        Code,
        Description,
    };

    void search(SearchBy by);
    void salvarClicked();
    void cancelarClicked();
    void setEditToolbarShown(bool shown);

    std::unique_ptr<Ui::TFrmAlteracaoGrife> m_ui;
    db::Query MyGrife;
};

} // namespace ardeno::catalogue
