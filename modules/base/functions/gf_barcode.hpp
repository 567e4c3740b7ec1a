// gf_barcode: decodes the code printed on a garment's label, as a scanner
// reads it, into "barcode+colour code+size code". The label code is a goods
// barcode of the store followed by the two-digit colour code and the size
// code (6901001 01 02: the goods 6901001 in colour 01, size 02). The barcode
// is the longest beginning of the code that the store keeps in kc_spxx; a
// code that begins with no barcode of the store is taken as a barcode alone
// ("code++"). Blanks around the code are dropped; codes are never spliced
// into SQL.
#pragma once

#include <string>
#include <string_view>

std::string gf_barcode(std::string_view ckdm, std::string_view code);
