/*
 * Shows every product of the store database in a read-only grid. A query owned by the window reads
 * the product table sorted by description. A dataset model maps seven of its fields to titled
 * columns for a table view. If the query fails to open, the grid stays empty and the status bar
 * shows the error's message instead of the product count.
 */
#include "StandInWindow.h"

#include "db/Query.h"
#include "ui/DatasetModel.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>

namespace ardeno::registry {

StandInWindow::StandInWindow(db::Connection* connection, const QString& login, QWidget* parent)
    : QMainWindow(parent)
    , m_products(std::make_unique<db::Query>(connection))
{
    // The login goes into the title; it plays no part in the query.
    setWindowTitle(QStringLiteral("Ardeno - Nome do Usuario : %1").arg(login));
    m_products->setSql(QStringLiteral("select * from produto order by descricao"));
    // Display formats only: both prices show two decimals and the stock quantity three, while the
    // stored values are untouched.
    m_products->setDisplayFormat(QStringLiteral("PrecoVenda"), QStringLiteral("#,##0.00"));
    m_products->setDisplayFormat(QStringLiteral("Preco"), QStringLiteral("#,##0.00"));
    m_products->setDisplayFormat(QStringLiteral("Quantidade"), QStringLiteral("#,##0.000"));
    auto* model = new ui::DatasetModel(m_products.get(), this);
    model->setColumns({{QStringLiteral("CodigoProduto"), QStringLiteral("Código")},
                       {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                       {QStringLiteral("Referencia"), QStringLiteral("Referência")},
                       {QStringLiteral("codbarra"), QStringLiteral("Cód. Barras")},
                       {QStringLiteral("Preco"), QStringLiteral("Pr. Vista")},
                       {QStringLiteral("PrecoVenda"), QStringLiteral("Pr. Venda")},
                       {QStringLiteral("Quantidade"), QStringLiteral("Estoque")}});
    auto* view = new QTableView(this);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    setCentralWidget(view);
    resize(1000, 600);
    // The error is caught so that the constructor still completes and the window can be shown
    // without data.
    try {
        m_products->open();
        // Columns count in the model's order given above: 1 is Descrição and 3 is Cód. Barras.
        view->setColumnWidth(1, 380);
        view->setColumnWidth(3, 130);
        // The count is the number of rows the open just read, for example "152 produtos".
        statusBar()->showMessage(QStringLiteral("%1 produtos").arg(m_products->rowCount()));
    } catch (const db::Error& e) {
        statusBar()->showMessage(e.message());
    }
}

StandInWindow::~StandInWindow() = default;

} // namespace ardeno::registry
