#pragma once

#include "app/Settings.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "product/ModuleContext.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmCorrigir2;
}

namespace ardeno::catalogue {

// The group correction: fills the group description of the products that have none (null) from the
// group table. The products are read and written through the window's own connection, configured in
// the Admin.ini section CORRECAOGRUPOS (by default the store database's settings); the groups through
// the store connection. The window connects when it is created: a server it cannot reach is an error
// of the opening, and no window shows.
//
// "Corrigir  Tabela" lists the products without a group description and gives each the description of
// its group, storing each product at once; a product whose group is missing is left as it is. It ends
// with "Concluido com Sucesso !!!", also when there was nothing to correct.
class TFrmCorrigir2 : public QDialog
{
    Q_OBJECT
public:
    // `store`: the groups' connection; `products`: the settings of the window's own connection.
    TFrmCorrigir2(db::Connection& store, const app::ConnectionSection& products, QWidget* parent = nullptr);
    ~TFrmCorrigir2() override;

    // The window's own connection (the products').
    db::Connection& local() { return MyLocal; }

private:
    void btnCorrigirClick();

    std::unique_ptr<Ui::TFrmCorrigir2> m_ui;
    db::Connection MyLocal;
    db::Query qryProduto; // on MyLocal
    db::Query qryGrupo;   // on the store connection
};

// Opens the window from the main window.
void openCorrecaoGrupos(const product::ModuleContext& context);

} // namespace ardeno::catalogue
