#pragma once
// The barcode reader scored on photos made by tests/scan/corpus/make_barcodes.py: codes found,
// wrong and missed against the ground truth, and its time per photo, beside zbarimg on the
// same photos in the same run.
//
// The corpus is made into a temporary folder, or read from BRIMLOW_BARCODE_CORPUS when that
// names a folder holding a truth.tsv. BRIMLOW_BARCODE_PHOTOS sets how many photos to make
// (60 by default).
void benchBarcodeCorpus();
