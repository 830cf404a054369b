# Resources are gathered into ${SOL_RES_DIR} here (images rasterised from assets/src, fonts, cards.json, shuffles).
