export const FILL_DOWN_HINT = 'Ctrl+D заполнит выделенное значением верхней ячейки';

interface GridMessageProps {
  /** A refused value or a lost edit; it takes the line over the hint. */
  error: string | null;
  errorId: string;
  /** A selection of two rows or more in a grid that takes paste: fill-down is there to be found. */
  fillDownHint: boolean;
}

/** The line under the grid: what went wrong with the last edit, else the fill-down hint when it applies. */
export function GridMessage({ error, errorId, fillDownHint }: GridMessageProps) {
  return error !== null ? (
    <p role="alert" id={errorId} className="data-grid__error">
      {error}
    </p>
  ) : (
    fillDownHint && <p className="data-grid__hint">{FILL_DOWN_HINT}</p>
  );
}
