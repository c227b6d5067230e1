// What reaches paper when the window is printed. Elements marked "скрыть" never do (the rail, the panel stack,
// the action buttons of a detail header, the tab strips of a card). When the screen holds an element marked
// "документ" (a payslip, an application blank), only that element reaches paper: everything that neither is
// it, nor lies inside it, nor contains it is hidden.
//
// Mark elements by spreading these into their props: <aside {...printHidden}>, <article {...printDocument}>.

export const printHidden = { 'data-print': 'скрыть' } as const;
export const printDocument = { 'data-print': 'документ' } as const;

const DOCUMENT_MODE = 'print-document-mode';
const PATH_MARK = 'data-print-path';

// The web engine of the desktop window cannot select "an element that contains the document" in a style
// sheet, so the elements on the way from the page to the document are marked for the time of printing.
function markDocumentPath(): void {
  const documentElement = document.querySelector(`[data-print="${printDocument['data-print']}"]`);
  if (documentElement === null) return;
  document.documentElement.classList.add(DOCUMENT_MODE);
  for (let node = documentElement.parentElement; node !== null; node = node.parentElement) {
    node.setAttribute(PATH_MARK, '');
  }
}

function clearDocumentPath(): void {
  document.documentElement.classList.remove(DOCUMENT_MODE);
  for (const node of document.querySelectorAll(`[${PATH_MARK}]`)) node.removeAttribute(PATH_MARK);
}

/** Follows the window's printing for as long as the frame is shown; returns the way to stop. */
export function followPrinting(): () => void {
  window.addEventListener('beforeprint', markDocumentPath);
  window.addEventListener('afterprint', clearDocumentPath);
  return () => {
    window.removeEventListener('beforeprint', markDocumentPath);
    window.removeEventListener('afterprint', clearDocumentPath);
    clearDocumentPath();
  };
}
