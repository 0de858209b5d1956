#pragma once

#include "db/MemTable.h"
#include "db/Query.h"
#include "reports/labels/LabelBatch.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFrmRelCodBarra1;
}

class QAction;
class QLabel;
class QMenu;

namespace ardeno::reports {

// Opens the product registry modally over the given window and returns when it has closed. The label
// window lies below the registry, so the registry hands this in.
using ProductRegistryOpener = std::function<void(QWidget* over)>;

// The bar-code labels: products are found with the searches, labels are added for the current product
// ("&Gerar", asking for the price and the number of labels) or for a range of codes ("Por Sequencia",
// one label per unit of non-fiscal stock), the batch is reviewed in the lower grid and printed in one of
// three layouts. The batch lives only in the label table tbEtiqueta (built by LabelBatch) and is lost
// when the window closes.
class TFrmRelCodBarra1 : public QDialog
{
    Q_OBJECT
public:
    // The searches of the search box, in the order of their buttons.
    enum class Search
    {
        Codigo,
        Descricao,
        Referencia,
        CodBarra,
        Grupo,
        SubGrupo,
        Valor,
    };

    // The searches and ranges read the store's products on `store`.
    explicit TFrmRelCodBarra1(db::Connection& store, ProductRegistryOpener registry = {},
                              QWidget* parent = nullptr);
    ~TFrmRelCodBarra1() override;

    // The product list of the searches and ranges.
    db::Query& products() { return qryEstEti; }
    // The batch, one row per label, in the order added; the print layouts read it.
    db::MemTable& labels() { return tbEtiqueta; }

    // The statement of a search for the typed text (blanks around it dropped).
    static QString statementFor(Search search, const QString& typed);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void search(Search search);
    void btnGerarClick();
    void btnSequenciaClick();
    void btnLimparClick();
    void btnCadastroClick();
    void AtualizaBotoes(); // the print and clear buttons and the status bar follow the batch

    // The preview of the batch in a label layout.
    template <typename Layout> void print();
    void declareFields();
    void setUpGrids();
    void connectCommands();
    // Appends the run's labels to the batch (LabelBatch), numbered on; with a progress window that can
    // stop it when the run is long. Returns false when the user stopped it.
    bool appendLabels(LabelRun run);
    // The labels a range would add (the non-fiscal stock of each product, rounded), or -1 when the user
    // declines a large batch or the batch would pass its limit.
    qint64 confirmRange();

    std::unique_ptr<Ui::TFrmRelCodBarra1> m_ui;
    ProductRegistryOpener m_registry;
    db::Query qryEstEti;
    db::MemTable tbEtiqueta;
    int m_nextCounter = 1;
    QLabel* m_total = nullptr; // the status bar's first panel
    // The entries of "&Imprimir": "na Zebra ", "na Comum" and "A4".
    QMenu* m_printMenu = nullptr;
    QAction* m_printZebra = nullptr;
    QAction* m_printComum = nullptr;
    QAction* m_printA4 = nullptr;
};

} // namespace ardeno::reports
