# shellcheck shell=bash
# What the installer tests read from an installer package and how Windows Installer spells it.
#   product_code MSI   the package's product code, {XXXXXXXX-...}, from its Property table (msiinfo)
#   packed_code CODE   the code as the installer's own registry keys spell it: each of the first three
#                      groups reversed, then each byte of the last two with its two digits swapped
product_code() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }'; }
packed_code() {
    local hex=${1//[\{\}-]/} out="" i
    for i in 7 6 5 4 3 2 1 0 11 10 9 8 15 14 13 12; do out+=${hex:i:1}; done
    for ((i = 16; i < 32; i += 2)); do out+=${hex:i+1:1}${hex:i:1}; done
    echo "$out"
}
