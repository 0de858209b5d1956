#pragma once

#include "db/Query.h"

#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTableView>

namespace ardeno::registry {

// The product registry, the program's main window (instance frmProduto). Every other window opens
// from it; closing it closes the datasets and every connection and ends the program.
class TfrmProduto : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmProduto(QWidget* parent = nullptr);
    ~TfrmProduto() override;

    // The creation handler: takes the login name, runs the start-up user query and sets the caption.
    // Returns false when the program must end (no login name).
    bool FormCreate(const QStringList& arguments);
    void FormShow();

    db::Query QRY1; // the product list
    QLabel* lblUsuario = nullptr;

    static QString captionFor(const QString& login, const QString& storeName, const QString& database);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormClose();

    QTabWidget* m_pages = nullptr;
    QTableView* m_list = nullptr;
    bool m_closed = false;
};

// Builds the application's objects in order (data module, main window, wait window) and runs the
// event loop. Returns the exit code.
int runArdeno(int argc, char** argv);

} // namespace ardeno::registry
