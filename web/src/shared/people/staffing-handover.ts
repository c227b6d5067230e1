// The people ticked in the registry, handed to the staffing wizard ("site-staff") when the person presses
// "Поставить на объект" in the batch bar. It is one hand-over in memory, not part of the address: the ids of a
// whole batch do not belong in a link, and a reload simply loses them (the wizard lets people be ticked again).
// The wizard takes them once when it opens, which also clears them, so a later opening starts empty.

let handedOver: readonly string[] | null = null;

export function handOverToStaffing(employeeIds: readonly string[]): void {
  handedOver = [...employeeIds];
}

/** The ids handed over since the last call (empty when none); the hand-over is cleared. */
export function takeStaffingHandOver(): readonly string[] {
  const taken = handedOver ?? [];
  handedOver = null;
  return taken;
}
