#include "Command.h"

#include "Messages.h"
#include "db/Error.h"

namespace ardeno::ui {

bool runCommand(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const db::Error& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace ardeno::ui
