#pragma once

#include "db/Query.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmVerificarCampo;
}

namespace ardeno::fiscal {

// "Verificar Cest" / "Verificar Ncm": the products whose code is missing or shorter than it should be,
// listed on "&Verificar" and corrected in place (a change is written to produto when the user leaves the
// row). One form for both checks; each variant gives its heading, its dataset and its statement.
class TFrmVerificarCampo : public QDialog
{
    Q_OBJECT
public:
    ~TFrmVerificarCampo() override;

    db::Query& consulta() { return m_consulta; } // MyCest or MyNcm

protected:
    TFrmVerificarCampo(db::Connection& connection, QWidget* parent, const QString& heading,
                       const QString& datasetName, const QStringList& statement);
    void done(int result) override;

private:
    // "&Verificar": reads the check again, a correction being typed written first.
    void verificar();

    std::unique_ptr<Ui::TFrmVerificarCampo> m_ui;
    db::Query m_consulta;
};

class TFrmVerificarCest : public TFrmVerificarCampo
{
    Q_OBJECT
public:
    explicit TFrmVerificarCest(db::Connection& connection, QWidget* parent = nullptr);
    // FiscalCheckQueries::cestStatement
    static QStringList statement();
};

class TFrmVerificarNcm : public TFrmVerificarCampo
{
    Q_OBJECT
public:
    explicit TFrmVerificarNcm(db::Connection& connection, QWidget* parent = nullptr);
    // FiscalCheckQueries::ncmStatement
    static QStringList statement();
};

} // namespace ardeno::fiscal
