#include "Command.h"

#include "Messages.h"
#include "db/Error.h"

using namespace Qt::StringLiterals;

namespace ardeno::ui {

bool runCommand(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const db::Error& e) {
        // A server's text that nothing put into words: the clerk reads first that the command stopped.
        if (dynamic_cast<const db::ServerError*>(&e) != nullptr)
            showError(
                u"Não foi possível concluir a operação: o servidor de banco de dados a recusou. Confira o "
                "motivo abaixo e tente de novo; se ele não for claro, chame o administrador.\n\n(%1)"_s.arg(
                    e.message()));
        else
            showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace ardeno::ui
