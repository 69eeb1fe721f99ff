#!/usr/bin/env bash
# Makes the certificates of the mail tests in <folder>, valid for two days:
#   ca.pem, ca.der          the test CA, which the tests trust in their prefix
#   localhost.pem/.key      for "localhost" and 127.0.0.1, signed by the test CA
#   elsewhere.pem/.key      signed by the test CA, for another host name only
#   untrusted.pem/.key      for "localhost", signed by a CA that nobody trusts,
#                           that CA's certificate following it (the whole chain)
# Usage: make_certs.sh <folder>
set -euo pipefail
cd "$1"

ca() {  # name, subject
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$2" -keyout "$1.key" -out "$1.pem" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}

server() {  # name, CA, host name, more subjectAltName entries
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$3" -keyout "$1.key" -out "$1.csr" 2>/dev/null
  printf 'subjectAltName=DNS:%s%s\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' "$3" "${4:+,$4}" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -days 2 -extfile "$1.ext" \
    -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}

ca ca "Vellorin mail test CA"
ca stranger "A CA nobody trusts"
server localhost ca localhost IP:127.0.0.1
server elsewhere ca mail.elsewhere.example
server untrusted stranger localhost IP:127.0.0.1
cat stranger.pem >>untrusted.pem
openssl x509 -in ca.pem -outform DER -out ca.der
