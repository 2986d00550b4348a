/*
 * Builds the JSON object that the command line prints for one calibration record. Each scalar
 * field of the record goes under its own name. Each lookup table becomes an array through
 * jsonArray. The serial and brand are read from the calibration store, not from the record.
 */
#include "app/cli/calibration_json.h"

namespace qp::cli {

QJsonObject calibrationRecordJson(const TImgCalibration& c, CalibrationStore& store) {
    QJsonObject o;
    o["top"] = c.top;
    o["size"] = c.size;
    o["Shutter"] = c.Shutter;
    o["Gain"] = c.Gain;
    o["Mirror"] = c.Mirror;
    o["Flip"] = c.Flip;
    o["PixelPerInch"] = c.PixelPerInch;
    o["angle"] = c.angle;
    o["ZFaktor"] = c.ZFaktor;
    o["ZPFaktor"] = c.ZPFaktor;
    // These three Z terms pass through an explicit double conversion, so the JSON always holds
    // them as numbers whatever type the record gives them.
    o["ZN2Faktor"] = double(c.ZN2Faktor);
    o["ZNFaktor"] = double(c.ZNFaktor);
    o["ZNOffset"] = double(c.ZNOffset);
    o["ZSlope"] = c.ZSlope;
    o["ZNSlope"] = c.ZNSlope;
    o["XSlope"] = c.XSlope;
    o["Trapez"] = c.Trapez;
    o["ROLLSLOPE"] = c.ROLLSLOPE;
    o["CorrTop"] = c.CorrTop;
    o["SHGRAYT"] = c.SHGRAYT;
    o["SHBLACKT"] = c.SHBLACKT;
    o["SHGRAY"] = c.SHGRAY;
    o["SHDKGRAY"] = c.SHDKGRAY;
    o["SHBLACK"] = c.SHBLACK;
    o["TOOLCAL"] = c.TOOLCAL;
    o["LUTX"] = jsonArray(c.LUTX);
    o["LUTY"] = jsonArray(c.LUTY);
    o["LUTXN"] = jsonArray(c.LUTXN);
    o["LUTYN"] = jsonArray(c.LUTYN);
    o["LUTXW"] = jsonArray(c.LUTXW);
    o["LUTYW"] = jsonArray(c.LUTYW);
    o["serial"] = store.SNEdit;
    o["brand"] = store.BrandIndex;
    return o;
}

}  // namespace qp::cli
