#pragma once

#include <QString>
#include <stdexcept>

namespace ardeno::db {

// Every failure of the database layer: a server error (code and message of the driver) or one of the
// layer's own checks (code 0). The windows do not catch it; the application's error box shows message().
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message, unsigned code = 0)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_code(code)
    {}
    const QString& message() const noexcept { return m_message; }
    unsigned code() const noexcept { return m_code; }

private:
    QString m_message;
    unsigned m_code;
};

// The connection was lost and the layer did not (or could not safely) repeat the statement.
class ConnectionLostError : public Error
{
public:
    using Error::Error;
};

// The connection was lost inside a transaction before its COMMIT was sent: the server rolled the whole
// transaction back and nothing of it is stored, so the unit of work may run again on a new session.
class TransactionLostError : public ConnectionLostError
{
public:
    using ConnectionLostError::ConnectionLostError;
};

// The connection was lost while the COMMIT was on its way and its outcome could not be settled: the
// server may or may not have stored the transaction. Never sent again; the window re-reads what it shows
// (ui::refreshingOnUnknownOutcome). A unit that leaves a marker row settles its outcome itself on a new
// session; it raises this only when no server answers, and then checks again when one does
// (checkedLater: the message says so).
class CommitOutcomeUnknownError : public ConnectionLostError
{
public:
    // `detail`: the driver's text. The message asks the clerk to check the data before repeating.
    CommitOutcomeUnknownError(const QString& detail, unsigned code)
        : CommitOutcomeUnknownError(detail, code, false, false)
    {}
    // No server answers now; the program checks the outcome when one does and tells the clerk.
    static CommitOutcomeUnknownError checkedLater(const QString& detail, unsigned code)
    {
        return {detail, code, false, true};
    }
    // The same error once the window has read again what it shows: only then does the message say so.
    CommitOutcomeUnknownError screenRefreshed() const { return {m_detail, code(), true, m_checkedLater}; }
    const QString& detail() const noexcept { return m_detail; }
    bool isCheckedLater() const noexcept { return m_checkedLater; }

private:
    CommitOutcomeUnknownError(const QString& detail, unsigned code, bool refreshed, bool checkedLater)
        : ConnectionLostError(text(detail, refreshed, checkedLater), code)
        , m_detail(detail)
        , m_checkedLater(checkedLater)
    {}
    static QString text(const QString& detail, bool refreshed, bool checkedLater)
    {
        if (checkedLater)
            return QStringLiteral("A conexão com o servidor caiu durante a confirmação da operação e nenhum "
                                  "servidor responde agora: ainda não é possível saber se ela foi gravada. "
                                  "O programa confere sozinho assim que o servidor voltar a responder e "
                                  "avisa se ela foi gravada; não a repita antes desse aviso.") +
                   (refreshed ? QStringLiteral(" A tela foi atualizada.") : QString()) +
                   QStringLiteral("\n(") + detail + u')';
        return QStringLiteral("A conexão com o servidor caiu durante a confirmação da operação; não é "
                              "possível saber se ela foi gravada. ") +
               (refreshed ? QStringLiteral("A tela foi atualizada: confira os dados antes de repetir.")
                          : QStringLiteral("Confira os dados antes de repetir.")) +
               QStringLiteral("\n(") + detail + u')';
    }

    QString m_detail;
    bool m_checkedLater = false;
};

// The server refused a statement: its own text and code, which nothing has put into the clerk's words
// yet. The unit runner says what failed and that nothing was stored (refusedUnitMessage), and the
// commands' wrapper that the command stopped (ui::runCommand), before that text.
class ServerError : public Error
{
public:
    using Error::Error;
};

} // namespace ardeno::db
