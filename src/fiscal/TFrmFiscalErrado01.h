#pragma once

#include "db/Query.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmFiscalErrado01;
}

namespace ardeno::fiscal {

// "Tela Geral de Produtos com Campos Fora de Padrão para Venda Fiscal": the products of the check,
// corrected in place in the grid (a change is written to produto when the user leaves the row), and
// their printed list.
class TFrmFiscalErrado01 : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFiscalErrado01(db::Connection& connection, QWidget* parent = nullptr);
    ~TFrmFiscalErrado01() override;

    db::Query& tbProduto() { return m_tbProduto; }

    // The statement of the list (FiscalCheckQueries::outOfStandardStatement).
    static QString statement();

protected:
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    // Reads the list again (the window does so each time it becomes active).
    void carregar();
    // "Impressão": the printed list over the rows shown.
    void imprimir();

    std::unique_ptr<Ui::TFrmFiscalErrado01> m_ui;
    db::Query m_tbProduto;
};

} // namespace ardeno::fiscal
