#pragma once

// The fiscal consistency checks, as the module openers reach them: the out-of-standard list with its
// printed list (TFrmFiscalErrado01) and the CEST and NCM checks (TFrmVerificarCest, TFrmVerificarNcm).
// What each lists is FiscalCheckQueries.
#include "TFrmFiscalErrado01.h"
#include "TFrmVerificarCampo.h"
