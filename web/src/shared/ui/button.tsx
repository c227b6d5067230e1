import type { ComponentProps } from 'react';

import './button.css';

export type ButtonVariant = 'secondary' | 'primary' | 'danger' | 'danger-outline';

export interface ButtonProps extends ComponentProps<'button'> {
  /** Secondary by default; "danger" is filled, "danger-outline" is the red frame among ordinary buttons. */
  variant?: ButtonVariant;
  size?: 'regular' | 'small';
  /** Lower and narrower, for a card, a list or a bar; a form's buttons are the roomy ones. */
  compact?: boolean;
  /** Takes the free width of its row. */
  wide?: boolean;
}

/** Every button of the interface. A plain "button" unless told otherwise, so it never submits a form by surprise. */
export function Button({
  variant = 'secondary',
  size = 'regular',
  compact = false,
  wide = false,
  type = 'button',
  className,
  ...rest
}: ButtonProps) {
  const classes = ['button'];
  if (variant !== 'secondary') classes.push(`button--${variant}`);
  if (size === 'small') classes.push('button--small');
  if (compact) classes.push('button--compact');
  if (wide) classes.push('button--wide');
  if (className !== undefined) classes.push(className);
  return <button type={type} className={classes.join(' ')} {...rest} />;
}
