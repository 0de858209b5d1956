#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAcessoNegado;
}

namespace ardeno::app {

// Tells the user that the operation is not allowed: a fixed-size dialog centred on its parent (the main
// window) whose only button, "OK", closes it. Shown by CheckAccess.
class TfrmAcessoNegado : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAcessoNegado(QWidget* parent = nullptr);
    ~TfrmAcessoNegado() override;

private:
    std::unique_ptr<Ui::TfrmAcessoNegado> m_ui;
};

} // namespace ardeno::app
