#pragma once

#include "GtinClient.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmGetin;
}

namespace ardeno::fiscal {

// "Pesquisar Getin ( Codigo de Barra )" checks a bar code against the national GTIN registry
// and shows the registry's description, NCM and CEST and its status and reason. Read-only: nothing is
// written. Consults once when shown and again on each "Pesquisar Getin".
//
// A consultation runs on a worker thread while the window waits with a busy cursor (its controls
// disabled, still painted) up to the time-out; a failure (no certificate, wrong password, no connection,
// time-out) is shown in the standard error box and leaves the boxes as they were.
class TFrmGetin : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGetin(GtinSettings settings, QWidget* parent = nullptr);
    ~TFrmGetin() override;

    void setGtin(const QString& gtin);
    // --- for the tests: whether the automatic consultation of the first show has run (they wait on it)
    bool consultedOnShow() const { return m_consultedOnShow; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // "Pesquisar Getin": consults the text of the GTIN box unchanged; raises GtinError on failure.
    void consult();

    std::unique_ptr<Ui::TFrmGetin> m_ui;
    GtinClient m_client;
    bool m_shown = false;
    bool m_consultedOnShow = false;
};

} // namespace ardeno::fiscal
