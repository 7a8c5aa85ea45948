// The STL and DXF export: bodies, writers, archive and the two export actions.

export { exportStlZip, exportDxfZip, exportTimestamp, exportArchiveName, type ExportFormat, type ExportOptions } from './exportZip';
export {
  saveZipExport,
  zipStoredEntries,
  downloadArchive,
  saveZipFailedText,
  type DownloadArchive,
  type ExportEntry,
  type ExportFileSaver,
  type ExportRoad,
} from './archive';
export { reportExportProgress, yieldToNextFrame, type ExportPhase, type ExportProgress, type ExportProgressCallback } from './progress';
export { writeStlText } from './stlText';
export { writeDxfText } from './dxfText';
export { buildExportBodies, buildBodiesFromPlan, disposeExportBodies, type ExportBody } from './bodies';
export { planExportBodies, type ExportBodyPlan, type ExportPartPlan, type ExportPlan } from './bodyPlan';
export { exportDimensions, type ExportGearProfile, type ExportRequest } from './request';
export { exportGearProfileOf, exportRequestOf, visibleVariableIds, type EditorExportInput } from './editorRequest';
export { nothingExportedText } from './texts';
export { exportToothOutline, type ToothOutline } from './toothOutline';
export { buildExportGearGeometry, buildExportRingGeometry, applyExportTwist } from './gearGeometry';
export { layoutExportStage, rotateExportStage, phasedCarrierPaths, evenCarrierPaths, type ExportItem, type ExportStageLayout } from './stageLayout';
export { buildExportCarrier } from './carrier';
export { buildTubeGeometry, buildLatheConnectorGeometry, cylinderBetween, sphereAt, axialCylinder } from './solids';
