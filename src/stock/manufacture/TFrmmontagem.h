#pragma once

#include "ui/TypedSearch.h"

#include "db/Query.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmmontagem;
}

namespace ardeno::stock {

// A search of the assembly window's sheet.
using SheetSearch = ui::TypedSearch;

// "MONTAGEM DA FICHA TÉCNICA": the technical sheets of the finished products, one row per finished
// product and component. The finished-product list puts a finished product into the current row (a
// row begun with "&Incluir" is only its carrier); the component list collects the components and writes
// them to the sheet. Rows are deleted one at a time after a question.
class TFrmmontagem : public QDialog
{
    Q_OBJECT
public:
    // The window and its product lists work on the store's database.
    explicit TFrmmontagem(db::Connection& connection, QWidget* parent = nullptr);
    ~TFrmmontagem() override;

    db::Query& sheet() { return m_sheet; }

    // Every close ("&Fechar", the "X", Escape) closes the sheet, discarding a row being inserted or edited.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // --- handlers, each run as a command (errors shown)
    void incluirClicked();
    void salvarClicked();
    void cancelarClicked();
    void excluirClicked(const QString& question); // toolbar and pop-up, each with its question
    void atualizarClicked();
    void localizarAcabadoClicked(); // the search glass: the finished-product list
    void materiaPrimaClicked();     // "Lozalizar os Produtos de Materia Prima": the component list
    void search(const SheetSearch& definition);

    void showBrowseLayout();
    void showEditLayout();
    void navigate(void (db::Dataset::*move)());

    std::unique_ptr<Ui::TFrmmontagem> m_ui;
    db::Connection& m_connection;
    db::Query m_sheet;
};

} // namespace ardeno::stock
