#pragma once

#include <QString>

namespace ardeno::app {

using namespace Qt::StringLiterals;

// The caption that names the store software's maker, used as the title of several windows and messages.
inline QString companyCaption()
{
    return u"Ardeno Sistemas de Gestão - Suporte: (00) 0000-0000"_s;
}

} // namespace ardeno::app
