#pragma once

#include "stock/exchange/TextPage.h"

#include <QDate>
#include <QDialog>
#include <QString>

namespace ardeno::stock {

// What the merchandise voucher shows.
struct VoucherData
{
    QString branch;  // the outgoing header's Filial
    QString address; // Endereco, Bairro, Cidade and Tel1 of the first configuracao row
    QString district;
    QString city;
    QString phone;
    QString customer;   // the outgoing Cliente
    qint64 control = 0; // the outgoing Codigonota
    QDate date;         // the outgoing Data
    QString timeText;
    double incomingTotal = 0; // unrounded: the voucher's value is their difference
    double outgoingTotal = 0;
};

// "VALE DE MERCADORIA": 48 columns, a form of 34 lines.
TextPage merchandiseVoucher(const VoucherData& data);

// Sends the page to the voucher printer named in Admin.ini ([GERAL] IMPRESSORAVALE), which receives the
// ESC/P bytes unchanged: on Linux a device or file path ("/dev/usb/lp0", "/tmp/vale.prn") or "lp:QUEUE",
// a spooler queue; on Windows a port ("LPT1"), a printer installed on the computer (through the spooler,
// raw) or a file path. Empty: the preview, from which the user prints. Raises db::Error when the printer
// cannot take the page.
void printVoucher(const TextPage& page, const QString& printer, QWidget* parent = nullptr);

// Writes the page's ESC/P bytes to the voucher printer (see printVoucher).
void sendToPrinter(const QByteArray& bytes, const QString& printer);

// The on-screen preview of a text page, with "&Imprimir" (to a printer of the system) and "&Fechar".
class TFrmPreviewVale : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPreviewVale(TextPage page, QWidget* parent = nullptr);
    const TextPage& page() const { return m_page; }

private:
    void printClicked();

    TextPage m_page;
};

} // namespace ardeno::stock
