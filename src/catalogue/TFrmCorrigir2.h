#pragma once

#include "app/Settings.h"
#include "db/Connection.h"
#include "db/MemTable.h"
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
// "Corrigir  Tabela" runs the correction (GroupCorrection): the products without a group description
// each get the description of their group, each stored at once; a product whose group is missing is left
// as it is. The window then lists the products the correction found and says "Concluido com Sucesso !!!",
// also when there was nothing to correct.
class TFrmCorrigir2 : public QDialog
{
    Q_OBJECT
public:
    // `store`: the groups' connection; `products`: the settings of the window's own connection.
    TFrmCorrigir2(db::Connection& store, const app::ConnectionSection& products, QWidget* parent = nullptr);
    ~TFrmCorrigir2() override;

    // --- for the tests: the window's own connection (the products')
    db::Connection& local() { return MyLocal; }

private:
    void btnCorrigirClick();

    std::unique_ptr<Ui::TFrmCorrigir2> m_ui;
    db::Connection& m_store;
    db::Connection MyLocal;
    db::MemTable tbProdutos; // the products the last correction listed
    db::Query qryGrupo;      // on the store connection
};

// Opens the window from the main window.
void openCorrecaoGrupos(const product::ModuleContext& context);

} // namespace ardeno::catalogue
