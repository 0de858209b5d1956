#!/usr/bin/env bash
# Writes an Admin.ini for the demo databases from a server's client.ini (see dbserver.sh).
set -euo pipefail
client=$1
out=$2
port=$(sed -n 's/^PORTA=//p' "$client")
user=$(sed -n 's/^USUARIO=//p' "$client")
pass=$(sed -n 's/^SENHA=//p' "$client")
# One server, or every node of a cluster (galera.sh), as the client file lists them.
servers=$(sed -n 's/^SERVIDOR=//p' "$client")
servers=${servers:-127.0.0.1}
# A server that wants TLS (the throwaway cluster's client file says TLS=S and its authority): every
# section asks for it, verified against that authority.
tls=""
if [ "$(sed -n 's/^TLS=//p' "$client")" = S ]; then
  tls="TLS=S
TLSCA=$(sed -n 's/^TLSCA=//p' "$client")"
fi
umask 077
cat >"$out" <<INI
[LOCAL]
PORTA=$port
SERVIDOR=$servers
BANCO=rivozivevi
USUARIO=$user
SENHA=$pass
SENHAALTERACAOPRODUTO=S
CONTROLAALTERACAOESTOQUE=N
$tls

[LOJA]
PORTA=$port
SERVIDOR=$servers
BANCO=lojaestoque
TABELAESTOQUE=estoque
USUARIO=$user
SENHA=$pass
$tls

[GERENCIA]
PORTA=$port
SERVIDOR=$servers
BANCO=gerenciamento
USUARIO=$user
SENHA=$pass
$tls

[TARSIO]
PORTA=$port
SERVIDOR=$servers
BANCO=tarsioestoque
TABELA=estoque
USUARIO=$user
SENHA=$pass
$tls

[GERAL]
EMAILALTERAESTOQUE=N
INI
